/*
 * Reaches the current engine's quality state through its render world, and changes the level only
 * within the name list.
 */
#include "platform/render/quality_settings.h"

#include "platform/engine.h"
#include "platform/render/render_world.h"

namespace engine {

QualitySettings& QualitySettings::Get() {
    return Engine::Current().Render().Quality();
}

void QualitySettings::SetQualityLevel(int index) {
    if (index < 0 || index >= static_cast<int>(names.size())) return;
    level = index;
}

}  // namespace engine
