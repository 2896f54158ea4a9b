// A window session recorded and replayed headless: the real game under SDL's offscreen driver gets a swipe
// and an Escape as a window system would deliver them; the recording, replayed by the headless runner on a
// fresh engine, ends in the same scenes.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "desktop_app.h"
#include "engine_input_feed.h"
#include "headless_runner.h"
#include "platform/input/input.h"
#include "platform/input/input_recorder.h"
#include "platform/input/input_script.h"
#include "platform/object/time.h"
#include "platform/scene/scene_dump.h"
#include "support/game_fixture.h"
#include "ui/pause_menu_ui.h"
#include "window.h"

namespace {

// The push helpers put events into SDL's own queue, so input takes the whole way through the
// desktop loop and not a shortcut into the engine. They need the loop to be open, because each
// event must carry the id of its window.
class ReplayTest : public GameTest {
protected:
    // Both engines in the test are set up through this, so the live run and the replay start from
    // the same seed, which is also the one written into the header.
    void ConfigureEngine(engine::EngineConfig& config) override { config.seed = 11; }
    void PushMouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so motion and button events must fill different members.
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(loop->GetWindow().Handle());
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = SDL_GetWindowID(loop->GetWindow().Handle());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on failure. The assertion leaves the helper only, and the test goes on.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void PushKey(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(loop->GetWindow().Handle());
        e.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    std::unique_ptr<frontend::DesktopLoop> loop;
};

TEST_F(ReplayTest, AWindowSessionReplaysHeadlessToTheSameScenes) {
    // SDL chooses its video driver when video starts, so the variable must be set before the loop
    // opens its window.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(StartGame());
    // Input arrives before its frame is counted, so the recorder stamps it with the number of the
    // frame about to run.
    engine::InputRecorder recorder([this] { return game->GetTime().frameCount + 1; });
    game->GetInput().SetFeedObserver(&recorder);
    loop = std::make_unique<frontend::DesktopLoop>(*game, nullptr, frontend::ForwardToEngine);
    frontend::DesktopOptions options;
    options.hidden = true;
    options.sound = false;
    std::string error;
    ASSERT_TRUE(loop->Open(options, error)) << error;
    // Read once the window is open and stored in the header below, so that the replay uses the
    // same size and the swipe meets the same points.
    const int width = game->ScreenWidth(), height = game->ScreenHeight();
    for (int frame = 1; frame <= 420; ++frame) {
        // Top-left window points: a swipe up over the platform, later Escape (pause) and Escape again.
        if (frame == 120) PushMouse(SDL_MOUSEBUTTONDOWN, width / 2, height - 500);
        // Window y grows downwards, so the swipe goes up as y falls: six moves of 50 pixels take
        // it from height - 500 to height - 800, where the button is released.
        if (frame > 120 && frame <= 126) PushMouse(SDL_MOUSEMOTION, width / 2, height - 500 - 50 * (frame - 120));
        if (frame == 127) PushMouse(SDL_MOUSEBUTTONUP, width / 2, height - 800);
        if (frame == 200) PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        if (frame == 201) PushKey(SDL_KEYUP, SDLK_ESCAPE);
        if (frame == 300) PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
        if (frame == 301) PushKey(SDL_KEYUP, SDLK_ESCAPE);
        // Events for a frame are pushed before its step, which then has them in the queue. The
        // fixed step of 1/60 second makes the run 7 seconds long and independent of the real
        // clock.
        ASSERT_TRUE(loop->Step(1.0f / 60));
    }
    // The recorder is a local object, so the engine is told to let go of it once the session ends.
    game->GetInput().SetFeedObserver(nullptr);
    loop.reset();
    // The session pushes 8 mouse events (press, six moves, release) and 4 key events, 12 in all,
    // and none of them may be lost on the way.
    ASSERT_GE(recorder.StepCount(), 12u);
    // Must be taken before TearDown, since the fresh engine replaces these scenes.
    const std::string windowed = engine::DumpText(engine::DumpAllScenes());
    engine::InputScript::Header header;
    header.seed = 11;
    header.width = width;
    header.height = height;
    header.frames = game->GetTime().frameCount;
    header.pauseOverlay = true;
    const std::string recording = recorder.ToJson(header);

    // A fresh engine, as a new process would have, replays the recording alone.
    TearDown();
    SetUp();
    engine::InputScript script;
    ASSERT_TRUE(script.Parse(recording, error)) << error;
    // Size comes before StartGame, so the game is built for the same screen as in the recorded
    // session.
    game->SetScreenSize(*script.GetHeader().width, *script.GetHeader().height);
    ASSERT_TRUE(StartGame());
    frontend::HeadlessOptions run;
    run.frames = *script.GetHeader().frames;
    run.script = &script;
    ASSERT_TRUE(Quenfel::UI::PauseMenuUI::enabledInThisRun);
    EXPECT_EQ(frontend::RunHeadless(*game, run), 420);
    // Shows that no recorded step was left over, which equal scenes alone would not prove.
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(engine::DumpText(engine::DumpAllScenes()), windowed);
}

}  // namespace
