/*
 * Hooks up in two steps: Start waits for the game controller's OnInitCompleted, then Init
 * subscribes to OnLevelEnd, whose flag picks the screen to show. The buy button is bound directly
 * in Start and needs no game controller.
 */
#include "core/menu_ui.h"

#include "core/game_c.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"

TG_REGISTER_COMPONENT(MenuUI);

void MenuUI::Reflect(engine::FieldVisitor& f) {
    f.Field("uiHolder", uiHolder);
    f.Field("winUI", winUI);
    f.Field("loseUI", loseUI);
    f.Field("levelUI", levelUI);
    f.Field("coinsUI", coinsUI);
    f.Field("buyNewTurret", buyNewTurret);
}

void MenuUI::Start() {
    if (GameC* game = GameC::Instance()) game->OnInitCompleted.Subscribe(this, &MenuUI::Init);
    if (buyNewTurret) buyNewTurret->onClick.Subscribe(this, &MenuUI::PurchaseButtonClicked);
}

// Runs before the first level is requested, so no level end can be missed.
void MenuUI::Init() {
    if (GameC* game = GameC::Instance()) game->OnLevelEnd.Subscribe(this, &MenuUI::OnLevelEnd);
}

void MenuUI::OnLevelEnd(bool playerWon) {
    // A missing screen is a scene set-up error; the level simply shows nothing then.
    if (playerWon) {
        if (winUI) winUI->Show();
    } else if (loseUI) {
        loseUI->Show();
    }
}
