/*
 * Hands the scene's sky material to the engine-wide render settings in Awake; nothing here puts
 * the earlier sky back.
 */
#include "platform/render/scene_render_settings.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/render/render_settings.h"

namespace engine {

TG_REGISTER_COMPONENT(SceneRenderSettings);

void SceneRenderSettings::Reflect(FieldVisitor& f) {
    f.Field("skybox", skybox);
}

void SceneRenderSettings::Awake() {
    if (skybox) RenderSettings::Get().skybox = skybox;
}

}  // namespace engine
