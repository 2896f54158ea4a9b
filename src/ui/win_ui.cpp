/*
 * Runs the win screen on top of the base end screen: Init hooks up the continue button, Show
 * enables it and plays the effects, and Hide disables it. The button, the effects and the game
 * instance may each be absent.
 */
#include "ui/win_ui.h"

#include "core/game_c.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "services/taptic.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(WinUI);

void WinUI::Reflect(engine::FieldVisitor& f) {
    BaseEndScreenUI::Reflect(f);
    f.Field("continueButton", continueButton);
    f.Field("effects", effects);
}

void WinUI::Init() {
    BaseEndScreenUI::Init();
    if (continueButton) continueButton->onClick.Subscribe(this, &WinUI::OnContinueButtonClicked);
}

void WinUI::Show() {
    BaseEndScreenUI::Show();
    if (continueButton) continueButton->SetInteractable(true);
    for (const auto& effect : effects) {
        if (effect) effect->Play();
    }
}

void WinUI::Hide() {
    BaseEndScreenUI::Hide();
    if (continueButton) continueButton->SetInteractable(false);
}

void WinUI::OnContinueButtonClicked() {
    // Hiding comes first, so the button is already off when the next level is requested.
    Hide();
    if (GameC* game = GameC::Instance()) game->NextLevel();
    Taptic::Selection();
}

}  // namespace Quenfel::UI
