/*
 * Runs each level change as a relay. LoadLevel only saves, settles tweens and asks for the cover;
 * once the screen is covered, InvokeOnStartLevelLoading raises the stored level number, which
 * LevelsController turns into a scene to load. Its OnLevelLoaded comes back through
 * InvokeOnLevelLoaded, which lets the field move again.
 */
#include "core/game_c.h"

#include <limits>

#include "core/levels_controller.h"
#include "persistence/save_load_system.h"
#include "platform/object/component_registry.h"
#include "platform/object/time.h"
#include "platform/tween/tween.h"
#include "services/analytics_helper.h"
#include "services/taptic.h"
#include "utilities/routine_template.h"

TG_REGISTER_COMPONENT(GameC);

void GameC::Start() {
    if (LevelsController* levels = LevelsController::Instance()) {
        levels->OnLevelLoaded.Subscribe(this, &GameC::InvokeOnLevelLoaded);
    }
    engine::Time::Get().targetFrameRate = 60;
    AnalyticsHelper::Init();
    LateStart();
}

void GameC::LateStart() {
    // One frame later every other component of the main scene has run its own first frame and subscribed.
    RoutineTemplate::DoAfterNextFrameRoutine(this, [this] {
        // Must precede LoadLevel: listeners such as MenuUI subscribe to level events only on this
        // signal.
        OnInitCompleted.Raise();
        LoadLevel();
    });
}

void GameC::LoadLevel() {
    SLS::Save();
    // Completed before being killed, so tweens finish instead of stopping part-way.
    engine::Tween::CompleteAll();
    engine::Tween::KillAll();
    OnShowFadeUI.Raise();
}

// The counter rises before LoadLevel saves, so finishing level 7 stores 8. Without save data
// nothing is counted, and InvokeOnStartLevelLoading falls back to level 1.
void GameC::NextLevel() {
    if (SaveLoadData* data = SLS::Data()) {
        const int level = data->Game.Level.Value();
        // A level counter at the largest int stays there instead of wrapping negative.
        data->Game.Level.SetValue(level == std::numeric_limits<int>::max() ? level : level + 1);
    }
    LoadLevel();
}

void GameC::RestartLevel() { LoadLevel(); }

void GameC::InvokeOnStartLevelLoading() {
    SaveLoadData* data = SLS::Data();
    const int level = data != nullptr ? data->Game.Level.Value() : 1;
    AnalyticsHelper::StartLevel();
    OnLevelStartLoading.Raise(level);
}

void GameC::LevelEnd(bool playerWin) {
    if (playerWin) {
        Taptic::Success();
        AnalyticsHelper::CompleteLevel();
    } else {
        Taptic::Failure();
        AnalyticsHelper::FailLevel();
    }
    // Set before the event, so its listeners already see PlayStopped() as true.
    playStopped = true;
    OnLevelEnd.Raise(playerWin);
}

void GameC::LevelStart() { OnLevelStarted.Raise(); }

void GameC::ContinueLevel() {
    playStopped = false;
    OnLevelContinued.Raise();
}

void GameC::InvokeOnLevelLoaded(int sceneId) {
    playStopped = false;
    OnLevelLoaded.Raise(sceneId);
    Taptic::Light();
}
