#include "developer_tools/fps_counter.h"

#include <fmt/format.h>
#include <cmath>

#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/object/time.h"

namespace Quenfel::DeveloperUtilities {

TG_REGISTER_COMPONENT(FPSCounter);

void FPSCounter::Awake() {
    fpsText = GetSceneObject().GetComponent<engine::Text>();
}

float FPSCounter::FramerateOf(float smoothDeltaTime) {
    if (!(smoothDeltaTime > 0)) return 0;
    // 1 / (1/60 s) comes out as 59.99999 in floats; a hair of slack keeps a steady 60 fps reading 60.
    return std::floor(1.0f / smoothDeltaTime + 1e-3f);
}

void FPSCounter::Update() {
    averageFramerate = FramerateOf(engine::Time::Get().smoothDeltaTime);
    if (fpsText) fpsText->SetText(fmt::format(fmt::runtime(DisplayFormat), averageFramerate));
}

}  // namespace Quenfel::DeveloperUtilities
