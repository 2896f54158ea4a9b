// Gives every loaded level its look: picks a LevelVisualSettings record by scene number (cycling through
// the list) or at random, writes it to the render settings, the sun and the water, and hands the scenery
// material to every RecieveMaterialFromVisualSettings through OnSettingsApply.
#pragma once

#include <vector>

#include "core/scene_singleton.h"
#include "level_visuals/level_visual_settings.h"
#include "platform/object/event.h"
#include "platform/object/ref.h"

namespace engine {
class Light;
class MeshRenderer;
class Material;
}  // namespace engine

class GameC;

class VisualSettingChanger : public SceneSingleton<VisualSettingChanger> {
public:
    void Start() override;
    void OnDestroy() override;
    void Reflect(engine::FieldVisitor& f) override;

    engine::Ref<engine::Light> directionalLight;          // none: light colour and intensity are not applied
    engine::Ref<engine::MeshRenderer> waterMeshRenderer;  // none: the water material is not applied
    bool randomSettings = false;
    std::vector<engine::Ref<LevelVisualSettings>> levelsVisualSettings;

    // Raised with the record's objects material each time a record that has one is applied.
    engine::Event<engine::Material*> OnSettingsApply;

private:
    friend class VisualSettingChangerProbe;  // tests call the private steps directly
    void SetVisualSettings(int sceneId);
    LevelVisualSettings* GetSettings(int sceneId) const;

    engine::Ref<GameC> subscribedTo;
};
