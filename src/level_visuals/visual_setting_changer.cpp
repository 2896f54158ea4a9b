#include "level_visuals/visual_setting_changer.h"

#include "core/game_c.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/random.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

TG_REGISTER_COMPONENT(VisualSettingChanger);

void VisualSettingChanger::Reflect(engine::FieldVisitor& f) {
    f.Field("directionalLight", directionalLight);
    f.Field("waterMeshRenderer", waterMeshRenderer);
    f.Field("randomSettings", randomSettings);
    f.Field("levelsVisualSettings", levelsVisualSettings);
}

void VisualSettingChanger::Start() {
    GameC* game = GameC::Instance();
    if (game == nullptr) return;
    game->OnLevelLoaded.Subscribe(this, &VisualSettingChanger::SetVisualSettings);
    subscribedTo = game;
}

void VisualSettingChanger::OnDestroy() {
    // The game controller may already be gone when the whole run ends; then there is nothing to leave.
    if (GameC* game = subscribedTo.Get())
        game->OnLevelLoaded.Unsubscribe(this, &VisualSettingChanger::SetVisualSettings);
}

LevelVisualSettings* VisualSettingChanger::GetSettings(int sceneId) const {
    const int n = static_cast<int>(levelsVisualSettings.size());
    if (n == 0) return nullptr;
    if (!randomSettings) {
        // Floor modulo: a scene number below 1 still names a record instead of indexing before the list.
        const int index = ((sceneId - 1) % n + n) % n;
        return levelsVisualSettings[static_cast<size_t>(index)].Get();
    }
    return levelsVisualSettings[static_cast<size_t>(engine::Random::Get().Range(0, n))].Get();
}

void VisualSettingChanger::SetVisualSettings(int sceneId) {
    LevelVisualSettings* settings = GetSettings(sceneId);
    if (settings == nullptr) return;
    engine::RenderSettings& render = engine::RenderSettings::Get();
    if (settings->skyboxMaterial) render.skybox = settings->skyboxMaterial;
    render.subtractiveShadowColor = settings->shadowColor;
    render.fog = settings->enableFog;
    if (settings->enableFog) {
        // Fog off leaves the last fog values in place, so a later foggy level starts from its own record.
        render.fogColor = settings->fogColor;
        render.fogDensity = settings->fogDensity;
        render.fogStartDistance = settings->fogStartDistance;
        render.fogEndDistance = settings->fogEndDistance;
    }
    if (engine::Light* light = directionalLight.Get()) {
        light->color = settings->lightColor;
        light->intensity = settings->lightIntensity;
    }
    engine::MeshRenderer* water = waterMeshRenderer.Get();
    if (settings->waterMaterial && water != nullptr) water->SetSharedMaterial(settings->waterMaterial.Get());
    if (engine::Material* objects = settings->objectsMaterial.Get()) OnSettingsApply.Raise(objects);
}
