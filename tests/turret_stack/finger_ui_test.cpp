/*
 * Feeds key presses into the running game and checks, frame by frame, what the demonstration hand
 * makes of them: where it stands, how opaque it is, which swipe it raises and when, and whether it
 * buys a turret. The fixture listens to the hand's swipe event and stores each direction with its
 * game time, which tests compare with the time that Press returns. Tests on that fixture clear the
 * starting turrets first, then press and let game time run before looking. One test uses the plain
 * game fixture instead, because it needs the moment before a level exists.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/menu_ui.h"
#include "platform/input/input.h"
#include "platform/input/key_code.h"
#include "platform/object/time.h"
#include "platform/ui/image.h"
#include "stack_fixture.h"
#include "turret_stack/finger_ui.h"
#include "turret_stack/spawn_point.h"

namespace {

// The demonstration hand of the main scene, over level 1's grid.
class FingerUITest : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // code below would run on a level that did not load.
        if (HasFatalFailure()) return;
        finger = FingerUI::Instance();
        ASSERT_NE(finger, nullptr);
        // The time is taken inside the handler, so it is that of the frame that raised the swipe
        // and not of the later moment when a test looks.
        finger->OnSwipeFinger.Subscribe([this](SwipeDirection d) { raised.emplace_back(d, Now()); });
    }
    static float Now() { return engine::Time::Get().time; }
    engine::Transform& Part(const char* name) const {
        engine::Transform* t = finger->GetTransform().Find(name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }
    engine::Image& ImageOf(const char* name) const {
        return *Part(name).GetSceneObject().GetComponent<engine::Image>();
    }
    // A key pressed in one frame and let go in the next; returns the game time of the press frame.
    float Press(engine::KeyCode key) {
        game->GetInput().FeedKey(key, true);
        Frame();
        // Read between the two frames: when Press returns, the clock is already one frame past
        // this value.
        const float at = Now();
        game->GetInput().FeedKey(key, false);
        Frame();
        return at;
    }
    void RunFor(float seconds) {
        const float until = Now() + seconds;
        // The small slack absorbs float rounding in the summed frame times, which could otherwise
        // cost one extra frame.
        while (Now() < until - 1e-4f)
            Frame();
    }

    FingerUI* finger = nullptr;
    std::vector<std::pair<SwipeDirection, float>> raised;
};

// Before the first level there is no player manager; a press of the buy key then is no error.
TEST_F(GameTest, TheBuyKeyBeforeTheFirstLevelLogsNoError) {
    ASSERT_TRUE(StartGame());
    Frame();
    // Drops what start-up logged, so the loop at the end judges only entries made from the key
    // press on.
    engine::Log::ClearRecent();
    game->GetInput().FeedKey(engine::KeyCode::T, true);
    Frame();
    game->GetInput().FeedKey(engine::KeyCode::T, false);
    Frames(27);  // the hand lands and presses the button: the buy comes 0.4 s after the key
    // Checks the premise after the fact: had a level loaded by now, a log without errors would
    // prove nothing about a missing manager.
    ASSERT_EQ(game->GetWorld().FindObjectOfType<PlayerManager>(), nullptr)
        << "the buy must come before the level";
    for (const auto& e : engine::Log::Recent()) {
        EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
    }
}

TEST_F(FingerUITest, TheUpArrowLandsStrokesAndAsksForTheMoveAtTheEndOfTheStroke) {
    ClearTurrets();
    Layout({"...", "...", "...", "1.."});
    EXPECT_EQ(ImageOf("Finger").GetColor().a, 0.0f);
    const float pressed = Press(engine::KeyCode::UpArrow);
    EXPECT_TRUE(finger->IsDemonstrating());
    EXPECT_TRUE(raised.empty()) << "not at the key press";
    const engine::Vector3 lower = Part("MarkLower").Position();
    EXPECT_NEAR(Part("Finger").Position().x, lower.x, 1e-3);
    EXPECT_NEAR(Part("Finger").Position().y, lower.y, 1e-3);
    // About 0.32 s after the press, counting the release frame: past the landing at 0.25 s, well
    // before the stroke ends at 0.7 s.
    RunFor(0.3f);
    EXPECT_NEAR(Part("Finger").LocalScale().x, 1.0f, 1e-4) << "landed";
    EXPECT_NEAR(ImageOf("Finger").GetColor().a, 1.0f, 1e-4);
    EXPECT_GT(ImageOf("ArrowUp").GetColor().a, 0.0f) << "the up arrow fades in once landed";
    EXPECT_EQ(ImageOf("ArrowDown").GetColor().a, 0.0f);
    EXPECT_TRUE(raised.empty()) << "still stroking";
    EXPECT_EQ(Grid(), (std::vector<std::string>{"...", "...", "...", "1.."}));
    RunFor(0.5f);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].first, SwipeDirection::Up);
    // Landing (0.25 s) and stroke (0.45 s): the move is asked for about 0.7 s after the press.
    EXPECT_NEAR(raised[0].second - pressed, 0.7f, 2.5f / 60);
    const engine::Vector3 upper = Part("MarkUpper").Position();
    EXPECT_NEAR(Part("Finger").Position().y, upper.y, 1e-3);
    RunFor(0.6f);
    EXPECT_FALSE(finger->IsDemonstrating());
    EXPECT_NEAR(ImageOf("Finger").GetColor().a, 0.0f, 1e-4) << "the hand lifted and faded";
    EXPECT_NEAR(ImageOf("ArrowUp").GetColor().a, 0.0f, 1e-4);
    Settle();
    EXPECT_EQ(Grid(), (std::vector<std::string>{"1..", "...", "...", "..."}));
}

TEST_F(FingerUITest, KeysDuringADemonstrationAreIgnoredAndWorkAgainAfterIt) {
    ClearTurrets();
    Layout({"...", "...", "...", "1.."});
    Press(engine::KeyCode::RightArrow);
    RunFor(0.2f);
    Press(engine::KeyCode::DownArrow);
    Press(engine::KeyCode::T);
    // Counted after the T key but before its purchase could come, 0.4 s later, so a delayed buy
    // would still change the number.
    const size_t turrets = Manager()->PlatformsToMove().size();
    RunFor(1.2f);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].first, SwipeDirection::Right);
    EXPECT_EQ(Manager()->PlatformsToMove().size(), turrets)
        << "the T during the demonstration bought nothing";
    Press(engine::KeyCode::LeftArrow);
    RunFor(1.2f);
    // Exactly two swipes, the second one left, also rules out that the down arrow was kept and
    // played later.
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1].first, SwipeDirection::Left);
}

TEST_F(FingerUITest, TPressesTheBuyButtonAndPlacesATurretAtTheMiddleOfThePress) {
    ClearTurrets();
    engine::Image& button = *MenuUI::Instance()->buyNewTurret->GetComponent<engine::Image>();
    const engine::Color ownColour = button.GetColor();
    const float pressed = Press(engine::KeyCode::T);
    float boughtAt = -1;
    engine::Color tintThen;
    // Steps single frames, 90 at most, because time and tint must both come from the frame in
    // which the turret appears.
    for (int i = 0; i < 90 && boughtAt < 0; ++i) {
        Frame();
        if (!Manager()->PlatformsToMove().empty()) {
            boughtAt = Now();
            tintThen = button.GetColor();
        }
    }
    ASSERT_GE(boughtAt, 0) << "no turret was placed";
    // Landing 0.25 s, then half of the 0.3 s press.
    EXPECT_NEAR(boughtAt - pressed, 0.4f, 2.5f / 60);
    // Darkened to 0.85 of its own colour at that moment; the same frame already started back.
    EXPECT_GE(tintThen.b, ownColour.b * 0.85f - 1e-4f);
    // With an own blue of 1.0 the tint must lie between 0.85 and 0.9, close to the darkest point.
    EXPECT_LT(tintThen.b, ownColour.b * 0.9f);
    EXPECT_NEAR(tintThen.r / ownColour.r, tintThen.b / ownColour.b, 1e-3f) << "darkened, not recoloured";
    EXPECT_EQ(Manager()->PlatformsToMove()[0]->TurretTier(), TurretTier::TierOne);
    RunFor(0.8f);
    EXPECT_EQ(button.GetColor(), ownColour) << "restored";
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(Manager()->PlatformsToMove().size(), 1u);
}

}  // namespace
