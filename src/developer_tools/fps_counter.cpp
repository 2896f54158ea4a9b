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
    return std::trunc(1.0f / smoothDeltaTime);
}

void FPSCounter::Update() {
    averageFramerate = FramerateOf(engine::Time::Get().smoothDeltaTime);
    if (fpsText) fpsText->SetText(fmt::format(fmt::runtime(DisplayFormat), averageFramerate));
}

}  // namespace Quenfel::DeveloperUtilities
