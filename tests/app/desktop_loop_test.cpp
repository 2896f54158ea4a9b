// The window loop under SDL's offscreen driver, driven by SDL events pushed the way a window system would
// deliver them: focus goes to the social SDK's hide/show callback, the finger reaches the forwarder, Escape
// and closing end the loop, and the engine's screen follows the drawable size.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <vector>

#include "desktop_app.h"
#include "platform/object/time.h"
#include "platform/sdk/social_sdk.h"
#include "support/engine_fixture.h"
#include "window.h"

namespace {

using frontend::InputEvent;

// Drives a real DesktopLoop on a hidden 240 x 400 window and observes it from outside. Tests queue
// SDL events, call Step to have them handled and one engine frame run, then look at Step's result,
// the engine's state and three vectors that the callbacks fill. An event has to be pushed before
// the Step that is meant to see it, and a false result from Step means the loop is over.
class DesktopLoopTest : public EngineTest {
protected:
    void SetUp() override {
        // SDL reads this variable when video starts, so it has to be set before Open; the last
        // argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EngineTest::SetUp();
        engine::sdk::SocialSdk::Get().Init(nullptr, [this](bool shown) { shownReports.push_back(shown); });
        loop = std::make_unique<frontend::DesktopLoop>(
            *game,
            [this](engine::Engine&, int w, int h, frontend::RenderFrame&) {
                drawnSizes.push_back({w, h});
            },
            [this](engine::Engine&, const InputEvent& e) { forwarded.push_back(e); });
        frontend::DesktopOptions options;
        options.width = 240;
        options.height = 400;
        options.hidden = true;
        std::string error;
        ASSERT_TRUE(loop->Open(options, error)) << error;
    }
    void TearDown() override {
        // The loop was built on *game, so it goes before the base fixture takes the engine down.
        loop.reset();
        EngineTest::TearDown();
    }
    void Push(SDL_Event e) {
        // SDL_Event is a union, and windowID sits at the same place in window, key and mouse
        // button events, so this one write addresses them all to the loop's window. A quit event
        // has no such field.
        e.window.windowID = SDL_GetWindowID(loop->GetWindow().Handle());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void PushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        Push(e);
    }
    void PushKey(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        Push(e);
    }

    std::unique_ptr<frontend::DesktopLoop> loop;
    std::vector<bool> shownReports;
    std::vector<InputEvent> forwarded;
    std::vector<std::pair<int, int>> drawnSizes;
};

TEST_F(DesktopLoopTest, FocusLossAndReturnReachTheSocialSdkAndAHeldFingerIsLifted) {
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 10;
    press.button.y = 20;
    Push(press);
    ASSERT_TRUE(loop->Step(1.0f / 60));
    PushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(loop->Step(1.0f / 60));
    PushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(loop->Step(1.0f / 60));
    EXPECT_EQ(shownReports, (std::vector<bool>{false, true}));
    // No mouse-up was pushed, so the second event can only come from the loop lifting the finger
    // on focus loss.
    ASSERT_EQ(forwarded.size(), 2u);
    EXPECT_EQ(forwarded[0].type, InputEvent::Type::PointerDown);
    // SDL counts y from the top, forwarded positions from the bottom: y 20 in a window 400 high
    // becomes 379.
    EXPECT_EQ(forwarded[0].position, (frontend::Vector2{10, 400 - 1 - 20}));
    EXPECT_EQ(forwarded[1].type, InputEvent::Type::PointerUp);
    EXPECT_EQ(game->GetTime().frameCount, 3);
}

// Escape is the game's own key now (it pauses); only closing the window ends the loop.
TEST_F(DesktopLoopTest, KeysEscapeIncludedGoToTheGameAndTheLoopGoesOn) {
    PushKey(SDLK_UP);
    ASSERT_TRUE(loop->Step(1.0f / 60));
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0].key, SDLK_UP);
    PushKey(SDLK_ESCAPE);
    EXPECT_TRUE(loop->Step(1.0f / 60));
    EXPECT_EQ(game->GetTime().frameCount, 2);
    ASSERT_EQ(forwarded.size(), 2u);
    EXPECT_EQ(forwarded[1].key, SDLK_ESCAPE);
}

TEST_F(DesktopLoopTest, ClosingTheWindowOrTheGameQuittingEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(loop->Step(1.0f / 60));
}

TEST_F(DesktopLoopTest, GameQuitRequestEndsTheLoopAfterItsFrame) {
    ASSERT_TRUE(loop->Step(1.0f / 60));
    game->RequestQuit();
    EXPECT_FALSE(loop->Step(1.0f / 60));
}

TEST_F(DesktopLoopTest, EngineScreenAndDrawnFrameFollowTheDrawableSize) {
    ASSERT_TRUE(loop->Step(1.0f / 60));
    EXPECT_EQ(game->ScreenWidth(), 240);
    EXPECT_EQ(game->ScreenHeight(), 400);
    SDL_SetWindowSize(loop->GetWindow().Handle(), 300, 500);
    PushWindow(SDL_WINDOWEVENT_SIZE_CHANGED);
    ASSERT_TRUE(loop->Step(1.0f / 60));
    int w = 0, h = 0;
    // The expectation is the drawable size read back, not 300 x 500, because window units and
    // pixels can differ.
    loop->GetWindow().PixelSize(w, h);
    EXPECT_EQ(game->ScreenWidth(), w);
    EXPECT_EQ(game->ScreenHeight(), h);
    EXPECT_EQ(drawnSizes.back(), std::make_pair(w, h));
}

TEST_F(DesktopLoopTest, PacingFollowsTheTargetFrameRate) {
    game->GetTime().targetFrameRate = 20;
    // Time is passed in as seconds, so nothing really waits. At 20 frames a second a frame lasts
    // 0.05 s: the first call starts the schedule, and 0.01 s later 0.04 s are left.
    EXPECT_DOUBLE_EQ(loop->PaceWait(100.0), 0.0);
    EXPECT_NEAR(loop->PaceWait(100.01), 0.04, 1e-9);
}

}  // namespace
