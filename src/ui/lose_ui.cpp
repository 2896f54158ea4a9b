/*
 * Ties a restart button to the lose screen's visibility: it takes presses from Show until Hide. A
 * press hides the screen first, which also locks the button, and only then asks the game to
 * restart the level.
 */
#include "ui/lose_ui.h"

#include "core/game_c.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "services/taptic.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(LoseUI);

void LoseUI::Reflect(engine::FieldVisitor& f) {
    BaseEndScreenUI::Reflect(f);
    f.Field("restartButton", restartButton);
}

void LoseUI::Init() {
    BaseEndScreenUI::Init();
    // The handler is virtual, so a derived screen's override receives the press through this one
    // subscription.
    if (restartButton) restartButton->onClick.Subscribe(this, &LoseUI::OnRestartButtonClicked);
}

void LoseUI::Show() {
    BaseEndScreenUI::Show();
    if (restartButton) restartButton->SetInteractable(true);
}

void LoseUI::Hide() {
    BaseEndScreenUI::Hide();
    if (restartButton) restartButton->SetInteractable(false);
}

void LoseUI::OnRestartButtonClicked() {
    Hide();
    if (GameC* game = GameC::Instance()) game->RestartLevel();
    Taptic::Selection();
}

}  // namespace Quenfel::UI
