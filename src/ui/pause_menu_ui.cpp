/*
 * Pauses and resumes the game by setting the global time scale to 0 or 1 and showing or hiding the
 * overlay with it. The paused flag guards both directions, so a repeated Pause or Resume changes
 * nothing. Escape toggles between them.
 */
#include "ui/pause_menu_ui.h"

#include "core/game_c.h"
#include "persistence/save_load_system.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/time.h"
#include "services/taptic.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(PauseMenuUI);

void PauseMenuUI::Reflect(engine::FieldVisitor& f) {
    f.Field("content", content);
    f.Field("resumeButton", resumeButton);
    f.Field("restartButton", restartButton);
    f.Field("quitButton", quitButton);
}

void PauseMenuUI::Start() {
    if (resumeButton) resumeButton->onClick.Subscribe(this, &PauseMenuUI::Resume);
    if (restartButton) restartButton->onClick.Subscribe(this, &PauseMenuUI::OnRestartButtonClicked);
    if (quitButton) quitButton->onClick.Subscribe(this, &PauseMenuUI::OnQuitButtonClicked);
    // Hidden at the start to match the paused flag, which begins false.
    if (content) content->SetActive(false);
}

void PauseMenuUI::Update() {
    // Runs while game time stands still: reads only the keys of this frame.
    if (!enabledInThisRun || !engine::Engine::Current().GetInput().GetKeyDown(engine::KeyCode::Escape))
        return;
    if (paused)
        Resume();
    else
        Pause();
}

void PauseMenuUI::Pause() {
    // The switch is tested here as well as in Update, so calls from other code cannot stop time
    // either.
    if (paused || !enabledInThisRun) return;
    paused = true;
    engine::Time::Get().timeScale = 0;
    if (content) content->SetActive(true);
}

void PauseMenuUI::Resume() {
    if (!paused) return;
    paused = false;
    // Time returns to 1, whatever the scale was before the pause.
    engine::Time::Get().timeScale = 1;
    if (content) content->SetActive(false);
    Taptic::Selection();
}

void PauseMenuUI::OnRestartButtonClicked() {
    // Resuming first lets time run and clears the overlay before the level restarts. If the menu
    // was paused it also gives the haptic tick, so none is added here.
    Resume();
    if (GameC* game = GameC::Instance()) game->RestartLevel();
}

void PauseMenuUI::OnQuitButtonClicked() {
    // The player's level and coins are on disk before the window goes.
    SLS::Save();
    engine::Engine::Current().RequestQuit();
}

}  // namespace Quenfel::UI
