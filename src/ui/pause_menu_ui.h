// The pause overlay: Escape, or the game losing the screen (window focus, a hidden browser page), stops game
// time and shows resume, restart and quit; quitting writes the save first. Escape again resumes.
#pragma once

#include "core/scene_singleton.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"
#include "platform/ui/button.h"

namespace Quenfel::UI {

class PauseMenuUI : public SceneSingleton<PauseMenuUI> {
public:
    void Reflect(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    void Pause();
    void Resume();
    bool IsPaused() const { return paused; }
    // Whether the game's time may run: false while a registered overlay holds it.
    static bool HoldsTime() {
        const PauseMenuUI* menu = Registered();
        return menu != nullptr && menu->paused;
    }

    // Off for runs without a screen (the headless runner): Escape and focus changes then pause nothing.
    static inline bool enabledInThisRun = true;

    engine::Ref<engine::SceneObject> content;
    engine::Ref<engine::Button> resumeButton;
    engine::Ref<engine::Button> restartButton;
    engine::Ref<engine::Button> quitButton;

private:
    void OnRestartButtonClicked();
    void OnQuitButtonClicked();

    bool paused = false;
};

}  // namespace Quenfel::UI
