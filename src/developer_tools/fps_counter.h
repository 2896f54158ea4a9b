// A frame-rate label: every frame while active it shows the engine's smoothed frame rate as "{0} FPS".
// Sits on the scene object of the text label it writes.
#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/ui/text.h"

namespace Quenfel::DeveloperUtilities {

class FPSCounter : public engine::Behaviour {
public:
    static constexpr const char* DisplayFormat = "{0} FPS";

    void Awake() override;
    void Update() override;
    // Whole frames per second; 0 while the smoothed frame time is 0 (no frame measured yet).
    float AverageFramerate() const { return averageFramerate; }
    // The whole part of 1 / smoothed frame time, or 0 when that time is not positive.
    static float FramerateOf(float smoothDeltaTime);

private:
    engine::Ref<engine::Text> fpsText;
    float averageFramerate = 0;
};

}  // namespace Quenfel::DeveloperUtilities
