/*
 * Feeds raw pointer events into the engine and checks what comes out at the other end: touch,
 * release and drag events from the input system, and swipes from the swipe system that listens to
 * it. A swipe runs from the pointer position at a press to the position at a release, so the start
 * is state kept between the two. Drags are also available by polling, as fractions of the screen
 * since the frame before. Fed events are handled by the next frame, so each feed is followed by
 * one before its result is read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/input_system.h"
#include "input/swipe_system.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/object/scene_object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

using engine::Vector2;

namespace {

// A 1080 x 1920 screen, a main camera, and the touch surface of the main scene: a full-screen image with the
// input system, plus the swipe system listening to it.
class InputTest : public EngineTest {
protected:
    void ConfigureEngine(engine::EngineConfig& c) override {
        // Sizes that make the fractions easy to follow: 108 pixels across or 192 pixels up are
        // each 0.1 of the screen.
        c.screenWidth = 1080;
        c.screenHeight = 1920;
    }
    void SetUp() override {
        EngineTest::SetUp();
        camera = engine::SceneObject::Create("Main Camera");
        // The tag is what makes this the main camera; without one, touches raise no events, as a
        // test below shows.
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        auto* canvas = engine::SceneObject::CreateWith<engine::RectTransform>("InputCanvas");
        canvas->AddComponent<engine::CanvasScaler>();
        canvas->AddComponent<engine::Canvas>();
        auto* area =
            engine::SceneObject::CreateWith<engine::RectTransform>("InputArea", &canvas->GetTransform());
        auto* rt = static_cast<engine::RectTransform*>(&area->GetTransform());
        // Anchors at opposite corners with no extra size stretch the area over the whole canvas,
        // so a touch anywhere on the screen lands on it.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
        // Fully transparent, yet still the surface that receives the touches.
        area->AddComponent<engine::Image>()->SetColor({0, 0, 0, 0});
        input = area->AddComponent<InputSystem>();
        swipes = engine::SceneObject::Create("SwipeSystem")->AddComponent<SwipeSystem>();
        // Both events go into the same list, so the tests check their order as well as their
        // number.
        input->OnTouch.Subscribe([this] { events.push_back("touch"); });
        input->OnRelease.Subscribe([this] { events.push_back("release"); });
        swipes->OnSwipe.Subscribe([this](SwipeData d) { swipesSeen.push_back(d); });
        // Lets the new components start and connect to each other before a test feeds its first
        // press.
        Frame();
    }
    void Down(Vector2 p) {
        game->GetInput().FeedPointerDown(0, p);
        Frame();
    }
    void Move(Vector2 p) {
        game->GetInput().FeedPointerMove(0, p);
        Frame();
    }
    void Up(Vector2 p) {
        game->GetInput().FeedPointerUp(0, p);
        Frame();
    }

    engine::SceneObject* camera = nullptr;
    InputSystem* input = nullptr;
    SwipeSystem* swipes = nullptr;
    std::vector<std::string> events;
    std::vector<SwipeData> swipesSeen;
};

TEST_F(InputTest, SwipeDirectionsFollowTheReferenceTableAndThreshold) {
    struct Case {
        Vector2 movement;
        SwipeDirection expected;
    };
    // The first two cases enclose the limit between straight and diagonal: with the smaller part
    // at 0.4 of the larger the swipe is straight, at 0.5 it is diagonal. There is no minimum
    // length, so a single pixel has a direction and just a zero movement gives None.
    const Case cases[] = {
        {{10, 4}, SwipeDirection::Right},     {{10, 5}, SwipeDirection::UpRight},
        {{-1, 0}, SwipeDirection::Left},      {{1, 1}, SwipeDirection::UpRight},
        {{-3, -3}, SwipeDirection::DownLeft}, {{0, 0}, SwipeDirection::None},
        {{0, 300}, SwipeDirection::Up},       {{0, -300}, SwipeDirection::Down},
        {{-10, 5}, SwipeDirection::UpLeft},   {{10, -5}, SwipeDirection::DownRight},
    };
    const Vector2 start{500, 900};
    for (const Case& c : cases) {
        swipesSeen.clear();
        Down(start);
        Up(start + c.movement);
        ASSERT_EQ(swipesSeen.size(), 1u) << c.movement.x << "," << c.movement.y;
        EXPECT_EQ(swipesSeen[0].Direction, c.expected) << c.movement.x << "," << c.movement.y;
        EXPECT_EQ(swipesSeen[0].StartPosition, start);
        EXPECT_EQ(swipesSeen[0].EndPosition, start + c.movement);
        // The event and the direct call must agree, so the direction depends on the movement alone
        // and not on where it started.
        EXPECT_EQ(SwipeSystem::FindSwipeDirection(c.movement), c.expected);
    }
}

// A swipe is reported even for a tap, with the direction None, so a listener has to check the
// direction before acting.
TEST_F(InputTest, ATapIsATouchThenAReleaseWithoutDragAndSwipesNowhere) {
    int drags = 0;
    input->OnDragAction.Subscribe([&drags](Vector2) { ++drags; });
    Down({300, 300});
    Up({300, 300});
    EXPECT_EQ(events, (std::vector<std::string>{"touch", "release"}));
    EXPECT_EQ(drags, 0);
    ASSERT_EQ(swipesSeen.size(), 1u);
    EXPECT_EQ(swipesSeen[0].Direction, SwipeDirection::None);
}

TEST_F(InputTest, DragsAreReportedAsScreenFractions) {
    std::vector<Vector2> drags;
    input->OnDragAction.Subscribe([&drags](Vector2 d) { drags.push_back(d); });
    Down({100, 500});
    Move({208, 500});
    ASSERT_EQ(drags.size(), 1u);
    // 208 - 100 = 108 pixels, and 108 / 1080 = 0.1. Each axis is divided by its own screen size.
    EXPECT_FLOAT_EQ(drags[0].x, 0.1f);
    EXPECT_FLOAT_EQ(drags[0].y, 0.0f);
    Up({208, 500});
}

TEST_F(InputTest, PolledDragDeltaKeepsItsValueOnPressAndIsZeroOnRelease) {
    game->GetInput().FeedPointerDown(0, {100, 500});
    Frame();
    // The press itself is no movement, although the pointer appeared at a new place.
    EXPECT_EQ(input->GetNormalizedDragInput(), Vector2(0, 0));
    game->GetInput().FeedPointerMove(0, {208, 692});
    Frame();
    const Vector2 moved = input->GetNormalizedDragInput();
    // 108 of 1080 across and 192 of 1920 up: different pixel counts, the same fraction.
    EXPECT_FLOAT_EQ(moved.x, 0.1f);
    EXPECT_FLOAT_EQ(moved.y, 0.1f);
    // Held still: no movement since the last poll.
    Frame();
    EXPECT_EQ(input->GetNormalizedDragInput(), Vector2(0, 0));
    game->GetInput().FeedPointerMove(0, {316, 692});
    Frame();
    // 316 - 208 = 108 pixels, counted from the last position and not from the press, which would
    // have given 0.2.
    EXPECT_FLOAT_EQ(input->GetNormalizedDragInput().x, 0.1f);
    game->GetInput().FeedPointerUp(0, {316, 692});
    Frame();
    EXPECT_EQ(input->GetNormalizedDragInput(), Vector2(0, 0));
    // The next press reports what the release left behind: nothing.
    game->GetInput().FeedPointerDown(0, {600, 600});
    Frame();
    // The jump from the old release point at (316, 692) to (600, 600) must not show up as a drag.
    EXPECT_EQ(input->GetNormalizedDragInput(), Vector2(0, 0));
}

TEST_F(InputTest, WithoutAMainCameraTheEventsStaySilent) {
    engine::Destroy(camera);
    Frame();
    Down({300, 300});
    Up({400, 300});
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(swipesSeen.empty());
    // The input system was not restarted, so it has to find the new camera by itself when the next
    // touch arrives.
    auto* again = engine::SceneObject::Create("Main Camera");
    again->SetTag("MainCamera");
    again->AddComponent<engine::Camera>();
    Down({300, 300});
    Up({400, 300});
    EXPECT_EQ(events, (std::vector<std::string>{"touch", "release"}));
    ASSERT_EQ(swipesSeen.size(), 1u);
    EXPECT_EQ(swipesSeen[0].Direction, SwipeDirection::Right);
}

TEST_F(InputTest, ADisabledSwipeSystemReportsNothingAndAReleaseAloneUsesTheLastStart) {
    swipes->SetEnabled(false);
    Down({300, 300});
    Up({300, 600});
    EXPECT_TRUE(swipesSeen.empty());
    swipes->SetEnabled(true);
    Down({300, 300});
    Up({300, 600});
    ASSERT_EQ(swipesSeen.size(), 1u);
    EXPECT_EQ(swipesSeen[0].Direction, SwipeDirection::Up);
    // A press the disabled system never saw: the release that follows measures from the last start it did see.
    swipes->SetEnabled(false);
    // This press would have moved the start to (300, 900), but the disabled system misses it and
    // keeps (300, 300).
    Down({300, 900});
    swipes->SetEnabled(true);
    Up({600, 300});
    ASSERT_EQ(swipesSeen.size(), 2u);
    EXPECT_EQ(swipesSeen[1].StartPosition, Vector2(300, 300));
    // From the remembered start the movement is (300, 0), which is Right. From the missed press it
    // would have been (300, -600), a diagonal by the 0.5 limit.
    EXPECT_EQ(swipesSeen[1].Direction, SwipeDirection::Right);
}

TEST_F(InputTest, MultiTouchSwitchReachesTheEngineOnTheFirstFrame) {
    EXPECT_TRUE(game->GetInput().MultiTouchEnabled());
    // A second input system joins the running one. Its own first frame passes its switch on to the
    // engine, and the first system does not set it back.
    auto* other = engine::SceneObject::Create("Other")->AddComponent<InputSystem>();
    other->isMultitouchEnabled = false;
    Frame();
    EXPECT_FALSE(game->GetInput().MultiTouchEnabled());
}

// Two fingers: both fingers' presses and releases come through, but a swipe always reads the first finger
// (the primary pointer), wherever the second one goes.
TEST_F(InputTest, ASecondFingerTouchesAndReleasesButTheSwipeReadsTheFirstFinger) {
    auto& feed = game->GetInput();
    feed.FeedPointerDown(0, {300, 300});
    Frame();
    feed.FeedPointerMove(0, {300, 500});
    Frame();
    feed.FeedPointerDown(1, {900, 1500});  // starts from where the first finger is now
    Frame();
    feed.FeedPointerMove(1, {100, 1500});
    Frame();
    feed.FeedPointerUp(1, {100, 1500});  // a long swipe left, by the second finger
    Frame();
    feed.FeedPointerMove(0, {300, 900});
    Frame();
    feed.FeedPointerUp(0, {300, 900});
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"touch", "touch", "release", "release"}));
    ASSERT_EQ(swipesSeen.size(), 2u);
    // The second finger's press started a new swipe at the first finger's place, replacing the
    // start at (300, 300).
    EXPECT_EQ(swipesSeen[0].StartPosition, Vector2(300, 500));
    EXPECT_EQ(swipesSeen[0].EndPosition, Vector2(300, 500));
    EXPECT_EQ(swipesSeen[0].Direction, SwipeDirection::None) << "the first finger had not moved since";
    // The second finger's release did not move the start, so the last swipe covers 900 - 500 = 400
    // pixels up and not the 600 since the first press.
    EXPECT_EQ(swipesSeen[1].StartPosition, Vector2(300, 500));
    EXPECT_EQ(swipesSeen[1].EndPosition, Vector2(300, 900));
    EXPECT_EQ(swipesSeen[1].Direction, SwipeDirection::Up);
}

}  // namespace
