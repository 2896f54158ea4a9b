// Turns the player's unbounded level number into a level-scene index (looping past the last scene,
// optionally skipping the first few) and asks the level provider on its own object to load it.
#pragma once

#include "core/i_level_provider.h"
#include "core/scene_singleton.h"
#include "platform/object/event.h"

class LevelsController : public SceneSingleton<LevelsController> {
public:
    void Awake() override;
    void Start() override;
    void OnValidate() override;
    void Reflect(engine::FieldVisitor& f) override;

    int LevelsCount() const;
    // The looping rule for C level scenes skipping F on repeat. Numbers below 1 map to scene 1; with no
    // scenes at all the result is 0 (nothing to load).
    static int AdjustLevelNumber(int levelNumber, int levelsCount, int offset);

    engine::Event<> OnLevelLoadingStart;
    engine::Event<int> OnLevelLoaded;

    int levelOffset = 0;

private:
    void LoadLevel(int levelNumber);
    void TriggerEvent(int sceneId);

    engine::Ref<ILevelProvider> levelProvider;
};
