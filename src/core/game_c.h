// The spine of the game: start-up, every level transition (save, finish tweens, cover, load, uncover) and
// the six events that announce a level's life. Decides nothing about play itself.
#pragma once

#include "core/scene_singleton.h"
#include "platform/object/event.h"

class GameC : public SceneSingleton<GameC> {
public:
    engine::Event<> OnInitCompleted;
    engine::Event<> OnShowFadeUI;
    // The stored level number (from 1, unbounded).
    engine::Event<int> OnLevelStartLoading;
    // The looped level-scene index (1 to the number of level scenes).
    engine::Event<int> OnLevelLoaded;
    engine::Event<bool> OnLevelEnd;
    engine::Event<> OnLevelStarted;

    void Start() override;

    void LoadLevel();
    void NextLevel();
    void RestartLevel();
    // Only the scene fader calls this, once the screen is covered.
    void InvokeOnStartLevelLoading();
    void LevelEnd(bool playerWin);
    void LevelStart();

private:
    void InvokeOnLevelLoaded(int sceneId);
    void LateStart();
};
