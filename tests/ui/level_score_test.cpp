/*
 * Checks the end-of-level score displays, from the count-up text to the coins paid into the saved
 * data, along with the star row and the number formatting. A count-up is a routine that waits,
 * runs the number up by tween, sends coins from a pool to the counter icon and pays once they have
 * landed. Hiding the screen cuts that path short and pays at once, so several tests look for a
 * missing or a doubled payment. The Run() lengths follow this timeline, and changing a delay or a
 * coin speed shifts what they observe.
 */
#include <gtest/gtest.h>

#include <climits>
#include <locale>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/tween/tween.h"
#include "ui/coins_animator.h"
#include "ui/flying_coin.h"
#include "ui/number_format.h"
#include "ui/stars_ui.h"
#include "ui/ui_level_score.h"
#include "ui/ui_level_score_bonus.h"
#include "ui_fixture.h"
#include "utilities/pool_manager.h"

using Quenfel::UI::NumberFormat;
using Quenfel::UI::StarsUI;
using Quenfel::UI::UILevelScore;
using Quenfel::UI::UILevelScoreBonus;

namespace {

// Sets up the whole coin flight, with target icon, coin template, pool and animator, because a
// count-up pays through it.
class LevelScoreTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::SceneObject* counter = Make("CoinIcon");
        counter->GetTransform().SetPosition({500, 900, 0});
        coin = Make("Coin");
        // The template itself stays switched off. It also serves as the key under which the pool
        // is asked for its free coins.
        coin->SetActive(false);
        auto* flying = coin->AddComponent<FlyingCoin>();
        pools = Make("Pools")->AddComponent<PoolManager>();
        pools->CreatePool(coin, kCoins);
        animator = Make("Animator")->AddComponent<CoinsAnimator>();
        animator->target = &counter->GetTransform();
        animator->coinTemplate = flying;
        animator->radius = 50;
        // The payout waits for the flight, so slower coins here would push it past the time the
        // tests run.
        animator->popUpTime = 0.2f;
        animator->moveSpeed = 1000;
    }
    // Works for the plain display and the bonus display alike. The bonus texts are left to the
    // caller, since the plain type has none.
    template <typename T>
    T* MakeScore() {
        engine::SceneObject* o = Make("Score");
        T* score = o->AddComponent<T>();
        score->scoreText = Make("Text", o)->AddComponent<engine::Text>();
        score->scoreImage = &Make("Icon", o)->GetTransform();
        return score;
    }
    // Starts the count-up the way the end screens do: routine first, then the score.
    static void Count(UILevelScore& score, float value, float delay = 1) {
        // The routine writes the zero text straight away and reads the score later, so a score set
        // after the start still counts, even with a delay of 0.
        engine::StartRoutine(score, score.AnimationRoutine(delay));
        score.SetScore(value);
    }
    static constexpr int kCoins = 30;
    engine::SceneObject* coin = nullptr;
    PoolManager* pools = nullptr;
    CoinsAnimator* animator = nullptr;
};

TEST_F(LevelScoreTest, CountsUpFromZeroAndPaysOnlyAfterTheTenthCoinHasLanded) {
    Boot();
    auto* score = MakeScore<UILevelScore>();
    score->scoreText->SetText("old");
    std::vector<int> changes;
    // Stays at -1 if no payout happens, which cannot be mistaken for a real count.
    int homeAtPayout = -1;
    Data().Game.Coins.OnValueChanged.Subscribe([&](int c) {
        changes.push_back(c);
        // Read inside the handler to catch the pool at the very moment of payment. Checked after
        // the run, it would be full whether or not the coins had landed first.
        homeAtPayout = pools->FreeCount(coin);
    });
    Count(*score, 100);
    EXPECT_EQ(score->scoreText->GetText(), "0.0");
    // One second of waiting and about half of the count-up.
    Run(1.5f);
    const float halfway = score->TextScore();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 100);
    // At 2.05 s the number has reached its end but the coins are still on their way.
    Run(0.55f);
    EXPECT_EQ(score->scoreText->GetText(), "100.0");
    EXPECT_TRUE(changes.empty()) << "nothing is paid before the coins land";
    Run(3);
    ASSERT_EQ(changes, std::vector<int>{100});
    EXPECT_EQ(homeAtPayout, kCoins) << "every coin has landed and is back in its pool";
}

TEST_F(LevelScoreTest, ACountUpCutShortByHidingTheScreenStillPaysOnce) {
    Boot();
    for (float hideAfter : {0.5f, 1.5f}) {  // during the wait, during the count-up
        auto* score = MakeScore<UILevelScore>();
        // Taken anew in each pass, because the coins paid in the first pass stay in the balance.
        const int before = Data().Game.Coins.Value();
        Count(*score, 100);
        Run(hideAfter);
        score->GetSceneObject().SetActive(false);
        // No frame has run since the screen was hidden, so the payment is made by the hiding
        // itself.
        EXPECT_EQ(Data().Game.Coins.Value(), before + 100) << hideAfter;
        // The next level load completes every tween: the count-up's own payout must not pay again.
        engine::Tween::CompleteAll();
        Run(4);
        EXPECT_EQ(Data().Game.Coins.Value(), before + 100) << hideAfter;
    }
}

// A second count-up started while the first is still counting pays too: each run pays once.
TEST_F(LevelScoreTest, OverlappingCountUpsEachPayOnce) {
    Boot();
    Data().Game.Coins.SetValue(0);
    auto* score = MakeScore<UILevelScore>();
    Count(*score, 100);
    // The first run is in the middle of its count-up when the second starts on the same display.
    Run(1.5f);
    Count(*score, 100);
    Run(8);
    EXPECT_EQ(Data().Game.Coins.Value(), 200);
    engine::Tween::CompleteAll();
    Run(4);
    EXPECT_EQ(Data().Game.Coins.Value(), 200);
}

TEST_F(LevelScoreTest, PaysTheWholeNumberPartOfTheScore) {
    struct Case {
        float score;
        int paid;
    };
    // The fraction is dropped, not rounded: 99.9 pays 99 and 0.5 pays nothing.
    for (const Case c : {Case{100, 100}, Case{99.9f, 99}, Case{0.5f, 0}, Case{250.75f, 250}}) {
        Boot();
        Data().Game.Coins.SetValue(0);
        auto* score = MakeScore<UILevelScore>();
        Count(*score, c.score, 0);
        Run(4);
        EXPECT_EQ(Data().Game.Coins.Value(), c.paid) << c.score;
    }
}

TEST_F(LevelScoreTest, CoinsStopAtTheIntLimitsInsteadOfWrapping) {
    Boot();
    // Just 50 below the limit, so adding 100 would overflow a plain int.
    Data().Game.Coins.SetValue(INT_MAX - 50);
    auto* score = MakeScore<UILevelScore>();
    Count(*score, 100, 0);
    Run(4);
    EXPECT_EQ(Data().Game.Coins.Value(), INT_MAX);
    // The amount is limited to the int range first and the sum after that. So -1e30 counts as
    // INT_MIN, and INT_MAX + INT_MIN is -1; the next one would go below INT_MIN and stops there.
    UILevelScore::AddCoins(1e30);
    EXPECT_EQ(Data().Game.Coins.Value(), INT_MAX);
    UILevelScore::AddCoins(-1e30);
    EXPECT_EQ(Data().Game.Coins.Value(), -1);  // INT_MAX + INT_MIN
    UILevelScore::AddCoins(-1e30);
    EXPECT_EQ(Data().Game.Coins.Value(), INT_MIN);
    // NaN has no int value, so it must not reach a plain conversion. The balance stays where it
    // was.
    UILevelScore::AddCoins(std::nan(""));
    EXPECT_EQ(Data().Game.Coins.Value(), INT_MIN);
}

TEST_F(LevelScoreTest, BonusDisplayCountsScoreBonusAndTotalButPaysTheScore) {
    Boot();
    auto* score = MakeScore<UILevelScoreBonus>();
    score->bonusText = Make("Bonus")->AddComponent<engine::Text>();
    score->totalText = Make("Total")->AddComponent<engine::Text>();
    Count(*score, 100);
    EXPECT_EQ(score->bonusText->GetText(), "0.0");
    EXPECT_EQ(score->totalText->GetText(), "0.0");
    // The bonus was never set, so the total is 100 * 0 = 0. The payment follows the score and is
    // still 100.
    Run(6);
    EXPECT_EQ(score->scoreText->GetText(), "100.0");
    EXPECT_EQ(score->bonusText->GetText(), "0.0");
    EXPECT_EQ(score->totalText->GetText(), "0.0");
    EXPECT_EQ(Data().Game.Coins.Value(), 100);

    score->SetScore(100);
    // The bonus is a factor: 100 * 2 = 200, and after adding 0.5 it is 100 * 2.5 = 250.
    score->SetBonus(2);
    EXPECT_FLOAT_EQ(score->Total(), 200);
    score->AddBonus(0.5f);
    EXPECT_FLOAT_EQ(score->Bonus(), 2.5f);
    EXPECT_FLOAT_EQ(score->Total(), 250);
    score->ResetScore();
    EXPECT_EQ(score->Score() + score->Bonus() + score->Total(), 0);
}

TEST_F(LevelScoreTest, BonusCountsFollowEachOtherAfterTheScore) {
    Boot();
    auto* score = MakeScore<UILevelScoreBonus>();
    score->bonusText = Make("Bonus")->AddComponent<engine::Text>();
    score->totalText = Make("Total")->AddComponent<engine::Text>();
    // Started by hand instead of through Count() because the bonus also has to be set before the
    // routine reads it.
    engine::StartRoutine(*score, score->AnimationRoutine(1));
    score->SetScore(100);
    score->SetBonus(2);
    Run(1.25f);
    EXPECT_EQ(score->TextBonus(), 0) << "the bonus starts 0.3 s after the score";
    Run(0.6f);  // 1.85 s: bonus done (1.3 .. 1.8), total running (1.6 .. 2.6)
    EXPECT_EQ(score->bonusText->GetText(), "2.0");
    EXPECT_GT(score->TextTotal(), 0);
    EXPECT_LT(score->TextTotal(), 200);
    // Now at 2.65 s, just past the end of the total's count-up at 2.6 s.
    Run(0.8f);
    EXPECT_EQ(score->totalText->GetText(), "200.0");
}

TEST_F(LevelScoreTest, StarsFillFromTheLeft) {
    engine::Sprite full("full", nullptr), empty("empty", nullptr);
    auto* stars = Make("Stars")->AddComponent<StarsUI>();
    stars->starIcon = &full;
    stars->starBackgroundIcon = &empty;
    for (int i = 0; i < 3; ++i) stars->stars.emplace_back(Make("Star")->AddComponent<engine::Image>());
    struct Case {
        int count;
        std::vector<const engine::Sprite*> shown;
    };
    // Counts outside the row are cut to it: 5 fills the three stars there are, and -1 fills none.
    for (const Case& c : {Case{2, {&full, &full, &empty}}, Case{0, {&empty, &empty, &empty}},
                          Case{5, {&full, &full, &full}}, Case{-1, {&empty, &empty, &empty}}}) {
        stars->SetCount(c.count);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(stars->stars[i]->GetSprite(), c.shown[i]) << c.count << " " << i;
    }
}

// A culture that writes a comma as its decimal separator.
struct CommaDecimals : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // A group size is the value of the character, so "\3" means three digits; the digit '3' would
    // mean 51.
    std::string do_grouping() const override { return "\3"; }
};

TEST(NumberFormatTest, OneFixedCultureWhateverTheLocale) {
    // The locale takes ownership of the facet, so the new needs no delete. The global locale is
    // shared by the whole process, so the old one is put back at the end; the checks are EXPECT,
    // which carry on after a failure and let that line run.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
    struct Case {
        double value;
        const char* format;
        const char* text;
    };
    // Besides separators, these fix the rounding rules: -0.04 becomes zero without a minus sign,
    // 2.5 with F0 goes to the even 2, and D cuts 42.9 to 42.
    for (const Case& c : {Case{100, "F1", "100.0"}, Case{99.95, "F1", "100.0"}, Case{0.04, "F1", "0.0"},
                          Case{-0.04, "F1", "0.0"}, Case{3.14159, "F2", "3.14"}, Case{2.5, "F0", "2"},
                          Case{1234567.891, "N2", "1,234,567.89"}, Case{-1234, "N0", "-1,234"},
                          Case{42.9, "D", "42"}, Case{10, "", "10"}, Case{0.5, "G", "0.5"}}) {
        EXPECT_EQ(NumberFormat::Format(c.value, c.format), c.text) << c.value << " " << c.format;
    }
    // Gives the fewest digits that still identify the float: 0.1f is "0.1" and not 0.100000001.
    // Negative zero loses its sign.
    EXPECT_EQ(NumberFormat::Shortest(9.0f), "9");
    EXPECT_EQ(NumberFormat::Shortest(0.1f), "0.1");
    EXPECT_EQ(NumberFormat::Shortest(-0.0f), "0");
    std::locale::global(previous);
}

TEST(NumberFormatTest, CompositeFormatsReplaceIndexedPlaceholders) {
    EXPECT_EQ(NumberFormat::Composite("Level {0}", {"12"}), "Level 12");
    // Arguments without a placeholder are ignored.
    EXPECT_EQ(NumberFormat::Composite("{0} %", {"3", "4"}), "3 %");
    EXPECT_EQ(NumberFormat::Composite("{1}/{0}", {"a", "b"}), "b/a");
    // Doubled braces become single ones. An index without an argument, a name in place of an index
    // and a lone brace are kept as they are, so a faulty format still yields text.
    EXPECT_EQ(NumberFormat::Composite("{{0}} {2} {x} {", {"a"}), "{0} {2} {x} {");
}

}  // namespace
