// The in-level screen layer of the main scene: shows the win or lose screen when a level ends, and carries
// the buy-turret button whose presses it announces as OnPurchaseTurret.
#pragma once

#include "core/scene_singleton.h"
#include "platform/object/event.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"
#include "platform/ui/button.h"
#include "ui/coins_ui.h"
#include "ui/level_ui.h"
#include "ui/lose_ui.h"
#include "ui/win_ui.h"

class MenuUI : public SceneSingleton<MenuUI> {
public:
    // A press of the buy-turret button; the purchase is free, nothing is checked or spent.
    engine::Event<> OnPurchaseTurret;

    void Reflect(engine::FieldVisitor& f) override;
    // Subscribes Init to the game controller's OnInitCompleted and binds the buy-turret button.
    void Start() override;

    engine::SceneObject* UIHolder() const { return uiHolder.Get(); }
    void PurchaseButtonClicked() { OnPurchaseTurret.Raise(); }

    engine::Ref<engine::SceneObject> uiHolder;
    // Whichever screen classes the scene puts here: a variant is chosen by changing this one reference.
    engine::Ref<Quenfel::UI::WinUI> winUI;
    engine::Ref<Quenfel::UI::LoseUI> loseUI;
    engine::Ref<Quenfel::UI::LevelUI> levelUI;
    engine::Ref<Quenfel::UI::CoinsUI> coinsUI;
    // Optional: without it the menu works without purchases.
    engine::Ref<engine::Button> buyNewTurret;

private:
    void Init();
    void OnLevelEnd(bool playerWon);
};
