// Loads level scenes next to the main scene: unloads the previous level first, then reports the new one
// one frame after it has loaded.
#pragma once

#include "core/i_level_provider.h"
#include "platform/object/component.h"
#include "platform/routine/routine.h"

class SceneLevelsProvider : public engine::Behaviour, public ILevelProvider {
public:
    void Reflect(engine::FieldVisitor& f) override;

    engine::Event<int>& OnLevelLoaded() override { return onLevelLoaded; }
    int LevelsCount() const override;
    void LoadLevel(int number) override;

    bool activateNewScene = false;
    int currentScene = -1;

private:
    engine::Routine LoadLevelRoutine(int number);

    engine::Event<int> onLevelLoaded;
    engine::RoutineHandle loading;
    // A request that arrived while a load was running; played right after it so two level scenes are
    // never loaded at once. 0 when none.
    int queuedNumber = 0;
    // The last scene that loaded, where a failed load falls back to; 0 before any.
    int lastGoodScene = 0;
};
