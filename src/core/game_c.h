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
    // A lost level goes on after all (a revive was paid for): the playing field brings the player back.
    engine::Event<> OnLevelContinued;

    void Start() override;

    void LoadLevel();
    void NextLevel();
    void RestartLevel();
    // Only the scene fader calls this, once the screen is covered.
    void InvokeOnStartLevelLoading();
    void LevelEnd(bool playerWin);
    void LevelStart();
    // Takes a lost level back into play: the field stops standing still and OnLevelContinued goes out.
    void ContinueLevel();
    // From a level's end until the next level is loaded or a lost one continues, the field stands still
    // under the end screen.
    bool PlayStopped() const { return playStopped; }
    // The same for per-frame checks of the playing field; false without a game controller (a level alone).
    static bool IsPlayStopped() {
        const GameC* game = Registered();
        return game != nullptr && game->playStopped;
    }

private:
    void InvokeOnLevelLoaded(int sceneId);
    void LateStart();

    bool playStopped = false;
};
