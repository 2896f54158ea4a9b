/*
 * Checks the menu's end screens and purchase event against a started game. The fixture starts the
 * game, runs 90 frames and fetches the MenuUI instance. Tests then drive it through GameC or its
 * own button and count the events raised.
 */
#include <gtest/gtest.h>

#include "core/game_c.h"
#include "core/menu_ui.h"
#include "persistence/save_load_system.h"
#include "platform/object/world.h"
#include "support/game_fixture.h"
#include "ui/lose_ui.h"
#include "ui/win_ui.h"

namespace {

class MenuUITest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(StartGame());
        Frames(90);
        menu = MenuUI::Instance();
        ASSERT_NE(menu, nullptr);
    }
    MenuUI* menu = nullptr;
};

TEST_F(MenuUITest, EachLevelEndShowsItsScreenAgainWithoutAGuard) {
    int wins = 0, losses = 0;
    menu->winUI->OnShow.Subscribe([&] { ++wins; });
    menu->loseUI->OnShow.Subscribe([&] { ++losses; });
    GameC::Instance()->LevelEnd(true);
    GameC::Instance()->LevelEnd(true);
    EXPECT_EQ(wins, 2);
    EXPECT_EQ(losses, 0);
    GameC::Instance()->LevelEnd(false);
    EXPECT_EQ(wins, 2);
    EXPECT_EQ(losses, 1);
}

TEST_F(MenuUITest, PurchasesAreFreeAndWorkWhileALevelLoads) {
    int purchases = 0;
    menu->OnPurchaseTurret.Subscribe([&] { ++purchases; });
    ASSERT_TRUE(menu->buyNewTurret);
    // No frame runs after the restart, so both purchase paths, the button's click and the direct
    // call, are taken before it can advance.
    GameC::Instance()->RestartLevel();
    menu->buyNewTurret->onClick.Raise();
    menu->PurchaseButtonClicked();
    EXPECT_EQ(purchases, 2);
    EXPECT_EQ(SLS::Data()->Game.Coins.Value(), 0);
    EXPECT_EQ(menu->UIHolder(), &menu->winUI->GetTransform().Parent()->GetSceneObject());
}

}  // namespace
