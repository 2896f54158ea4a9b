/*
 * Plays the main scene to a won or lost level and checks the end screens: which one appears, when
 * its buttons show, what it pays and whether leaving it loads a level. The fixture starts the
 * game, waits for level 1 and then counts further level loads. Tests call LevelEnd, let time pass
 * in frames and press buttons through the input system. The parameterised test at the end repeats
 * that path for the screens the menu's two slots can hold.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/game_c.h"
#include "core/menu_ui.h"
#include "persistence/save_load_system.h"
#include "platform/input/input.h"
#include "platform/object/world.h"
#include "platform/sdk/rewarded_ad.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/game_fixture.h"
#include "ui/get_reward_win_ui.h"
#include "ui/get_x3_reward_lose_ui.h"
#include "ui/get_x3_reward_win_ui.h"
#include "ui/revive_lose_ui.h"

using namespace Quenfel::UI;

namespace {

// The real main scene, played through presses at the buttons' screen positions.
class EndScreensTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(StartGame());
        Frames(90);  // level 1 is in and uncovered
        menu = MenuUI::Instance();
        ASSERT_NE(menu, nullptr);
        // Subscribed only after level 1 is in, so the count holds just the loads that a test
        // causes.
        GameC::Instance()->OnLevelStartLoading.Subscribe([this](int) { ++loads; });
    }
    // Finds a screen by type and object name, and returns null if there is none. The search has to
    // take in inactive objects, as these screens are hidden until a level ends.
    template <typename T>
    T* Screen(const char* objectName) {
        for (T* s : game->GetWorld().FindObjectsOfType<T>(true)) {
            if (s->GetSceneObject().GetName() == objectName) return s;
        }
        return nullptr;
    }
    // A button counts as shown only if its parents are active too: one that is switched on inside
    // a hidden screen does not.
    static bool On(const engine::Ref<engine::Button>& b) { return b && b->GetSceneObject().ActiveInHierarchy(); }
    // A real press and release at the centre of the button, as a finger would.
    void Press(const engine::Ref<engine::Button>& button) {
        // A failed ASSERT leaves only this helper. The test goes on without the press, so later
        // failures may follow from this one.
        ASSERT_TRUE(On(button)) << "pressing a button that is not shown";
        engine::Vector3 corners[4];
        static_cast<engine::RectTransform&>(button->GetTransform()).GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre, whatever the
        // size or pivot.
        const engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        game->GetInput().FeedPointerDown(0, centre);
        // Press and release fall in separate frames, so the input system sees the button held
        // before it is let go.
        Frame();
        game->GetInput().FeedPointerUp(0, centre);
        Frame();
    }
    // Counts 60 frames to a second. The added half rounds to the nearest frame, so a product just
    // under a whole number does not lose one.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    int Coins() { return SLS::Data()->Game.Coins.Value(); }
    int Level() { return SLS::Data()->Game.Level.Value(); }

    MenuUI* menu = nullptr;
    int loads = 0;
};

TEST_F(EndScreensTest, AWonLevelShowsOnlyTheWinScreenAndALostOneOnlyTheLoseScreen) {
    auto* win = Screen<GetX3RewardWinUI>("WinX3Screen");
    auto* lose = Screen<ReviveLoseUI>("ReviveScreen");
    ASSERT_EQ(menu->winUI.Get(), win);
    ASSERT_EQ(menu->loseUI.Get(), lose);
    EXPECT_FALSE(win->content->ActiveSelf());
    EXPECT_FALSE(lose->content->ActiveSelf());
    GameC::Instance()->LevelEnd(true);
    EXPECT_TRUE(win->content->ActiveSelf());
    EXPECT_FALSE(lose->content->ActiveSelf());
    // Hides the win screen by hand, so that the second level end starts with both screens hidden.
    win->HideInstant();
    GameC::Instance()->LevelEnd(false);
    EXPECT_FALSE(win->content->ActiveSelf());
    EXPECT_TRUE(lose->content->ActiveSelf());
}

TEST_F(EndScreensTest, EveryBuyTurretPressRaisesThePurchaseOnceAndSpendsNothing) {
    int purchases = 0;
    menu->OnPurchaseTurret.Subscribe([&] { ++purchases; });
    Press(menu->buyNewTurret);
    Press(menu->buyNewTurret);
    GameC::Instance()->LevelEnd(true);
    // Calls the handler directly after the level has ended: the purchase is still raised. No frame
    // has run since then, so no win reward has been paid and the coins are still 0.
    menu->PurchaseButtonClicked();
    EXPECT_EQ(purchases, 3);
    EXPECT_EQ(Coins(), 0);
}

TEST_F(EndScreensTest, TripleRewardButtonsPayoutAndTheContinuePress) {
    engine::sdk::RewardedAds::Get().SetEnabled(false);  // the advertisement is reported by hand here
    auto* win = Screen<GetX3RewardWinUI>("WinX3Screen");
    GameC::Instance()->LevelEnd(true);
    Seconds(1);
    EXPECT_TRUE(On(win->rewardButton));
    EXPECT_FALSE(On(win->noThanksButton));
    EXPECT_FALSE(On(win->continueButton));
    Seconds(3.1f);
    EXPECT_TRUE(On(win->rewardButton));
    EXPECT_TRUE(On(win->noThanksButton)) << "no thanks appears after 4 s";
    EXPECT_FALSE(On(win->continueButton));
    Seconds(2);
    EXPECT_EQ(Coins(), 100);
    EXPECT_EQ(win->score->scoreText->GetText(), "100.0");

    // Reports the advertisement as watched at about 6 s, after the plain 100 have been paid. The
    // shown score starts again from 0.0, but the total ends at 300 and not 400: what was already
    // paid counts towards the triple.
    static_cast<engine::sdk::IRewardedAdListener*>(win)->OnRewardedAdShown();
    EXPECT_FALSE(On(win->rewardButton));
    EXPECT_FALSE(On(win->noThanksButton));
    EXPECT_TRUE(On(win->continueButton));
    EXPECT_EQ(win->score->scoreText->GetText(), "0.0");
    Seconds(5);
    EXPECT_EQ(Coins(), 300);

    Press(win->continueButton);
    Seconds(2);
    EXPECT_EQ(Level(), 2);
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(win->content->ActiveSelf());

    // The next level end starts from the reward-only state again.
    GameC::Instance()->LevelEnd(true);
    // Checked before any frame runs, so the buttons are reset by the level end itself and the last
    // round's continue button never shows.
    EXPECT_TRUE(On(win->rewardButton));
    EXPECT_FALSE(On(win->noThanksButton));
    EXPECT_FALSE(On(win->continueButton));
}

TEST_F(EndScreensTest, TheRewardedAdvertisementStandInCoversTheScreenThenReportsWatched) {
    auto* win = Screen<GetX3RewardWinUI>("WinX3Screen");
    auto* cover = game->GetWorld().FindObjectOfType<engine::sdk::RewardedAdCover>();
    ASSERT_NE(cover, nullptr);
    GameC::Instance()->LevelEnd(true);
    Seconds(1);
    Press(win->rewardButton);
    EXPECT_TRUE(cover->IsShowing());
    EXPECT_TRUE(cover->content->ActiveSelf());
    EXPECT_FALSE(On(win->continueButton));
    // The cover is up right after the press and gone 3.1 s later; only then does the screen offer
    // to continue.
    Seconds(3.1f);
    EXPECT_FALSE(cover->IsShowing());
    EXPECT_TRUE(On(win->continueButton));
    EXPECT_EQ(engine::sdk::RewardedAds::Get().Watched(), 1);
}

TEST_F(EndScreensTest, ReviveCountdownRunsToZeroAndChangesNothingThen) {
    auto* lose = Screen<ReviveLoseUI>("ReviveScreen");
    engine::Text* text = lose->reviveTimerUI->timerText.Get();
    GameC::Instance()->LevelEnd(false);
    EXPECT_EQ(text->GetText(), "10");
    struct Mark {
        float at;
        const char* shown;
    };
    float t = 0;
    // The figure changes on the half seconds, as 11 minus the time, rounded: 1.45 s gives 9.55 and
    // shows 10, 1.55 s gives 9.45 and shows 9. The mark at 16 s makes sure it stays at 0 and does
    // not turn negative.
    for (const Mark m : {Mark{1.45f, "10"}, Mark{1.55f, "9"}, Mark{2.45f, "9"}, Mark{2.55f, "8"}, Mark{10.45f, "1"},
                         Mark{10.55f, "0"}, Mark{16, "0"}}) {
        // The time runs on from mark to mark, so the marks count from the level end and not from
        // each other.
        while (t < m.at) {
            Frame(0.01f);
            t += 0.01f;
        }
        EXPECT_EQ(text->GetText(), m.shown) << "at " << m.at;
    }
    EXPECT_FLOAT_EQ(lose->reviveTimerUI->timerBar->FillAmount(), 0);
    EXPECT_FALSE(lose->reviveTimerUI->IsRunning());
    EXPECT_TRUE(On(lose->rewardButton));
    EXPECT_TRUE(On(lose->noThanksButton));
    EXPECT_TRUE(lose->content->ActiveSelf());
    // Running out of time does not restart the level: the player still has to choose a button.
    EXPECT_EQ(loads, 0);
}

// Each variant the menu's slots can point at, played to its end through the buttons.
struct Variant {
    const char* screen;
    bool win;
    bool watchAd;
    // The totals expected after leaving the screen, from a start of no coins, level 1 and no
    // loads.
    int coins;
    int level;
    int loads;
};

class EndScreenVariantTest : public EndScreensTest, public ::testing::WithParamInterface<Variant> {};

TEST_P(EndScreenVariantTest, PlaysThroughThePresses) {
    const Variant v = GetParam();
    auto any = game->GetWorld().FindObjectsOfType<BaseEndScreenUI>(true);
    BaseEndScreenUI* screen = nullptr;
    for (auto* s : any) screen = s->GetSceneObject().GetName() == v.screen ? s : screen;
    ASSERT_NE(screen, nullptr) << v.screen;
    // The same as pointing the scene file's reference at this screen.
    if (v.win) menu->winUI = dynamic_cast<WinUI*>(screen);
    else menu->loseUI = dynamic_cast<LoseUI*>(screen);
    GameC::Instance()->LevelEnd(v.win);
    Seconds(1);
    auto* win = dynamic_cast<WinUI*>(screen);
    auto* lose = dynamic_cast<LoseUI*>(screen);
    // Exactly one of the two casts succeeds, as a screen is for a win or for a loss. This is the
    // button for leaving a screen without a reward offer, or after the advertisement; declining
    // the offer replaces it with no thanks below.
    engine::Ref<engine::Button> leave = win ? win->continueButton : lose->restartButton;
    if (auto* w = dynamic_cast<BaseRewardWinUI*>(screen)) {
        // Both branches wait 3.5 s: long enough for the advertisement's cover to go, and, with the
        // second already passed, beyond the 4 s after which no thanks appears.
        if (v.watchAd) Press(w->rewardButton), Seconds(3.5f);
        else Seconds(3.5f), leave = w->noThanksButton;
    }
    if (auto* l = dynamic_cast<BaseRewardLoseUI*>(screen)) {
        if (v.watchAd) Press(l->rewardButton), Seconds(3.5f);
        else Seconds(3.5f), leave = l->noThanksButton;
    }
    Seconds(5);  // every count-up has paid out
    Press(leave);
    Seconds(3);
    EXPECT_EQ(Coins(), v.coins);
    EXPECT_EQ(Level(), v.level);
    EXPECT_EQ(loads, v.loads);
    EXPECT_FALSE(screen->content->ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, EndScreenVariantTest,
    ::testing::Values(Variant{"WinScreen", true, false, 0, 2, 1}, Variant{"WinRewardScreen", true, false, 100, 2, 1},
                      Variant{"WinX3Screen", true, false, 100, 2, 1}, Variant{"WinX3Screen", true, true, 300, 2, 1},
                      Variant{"LoseScreen", false, false, 0, 1, 1}, Variant{"LoseX3Screen", false, false, 100, 1, 1},
                      Variant{"LoseX3Screen", false, true, 300, 1, 1}, Variant{"ReviveScreen", false, false, 0, 1, 1},
                      // After a watched advertisement the revive screen only closes: no reload.
                      Variant{"ReviveScreen", false, true, 0, 1, 0}),
    [](const auto& p) {
        // Some screens are listed twice, with and without the advertisement. The suffix keeps
        // their test names distinct, which GoogleTest requires.
        return std::string(p.param.screen) + (p.param.watchAd ? "AfterTheAdvertisement" : "");
    });

}  // namespace
