/*
 * Runs the engine behind a real window, one step per frame: input goes in first, then the engine
 * ticks, then its sounds, its fullscreen requests and its picture go out. The screen state is
 * shared by both sides, so the window and the engine each write to it and re-read it. Opening has
 * to succeed before the first step, because that is where the renderer is created. The screenshot
 * path uses the same collector and renderer but draws into an offscreen framebuffer and does not
 * tick the engine.
 */
#include "desktop_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "frame_pacer.h"
#include "gl_framebuffer.h"
#include "gl_renderer.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine.h"
#include "platform/object/time.h"
#include "platform/render/render_world.h"
#include "platform/sdk/social_sdk.h"
#include "platform/storage/log.h"
#include "png_writer.h"
#include "window.h"

namespace frontend {

namespace {

// Seconds on a steady clock, so a change of the system time cannot make a frame negative; only
// differences between two calls mean anything.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// The engine is held by reference and must outlive the loop. The window object exists from here
// on, but nothing is shown until Open.
DesktopLoop::DesktopLoop(engine::Engine& g, FrameCollector c, InputForwarder f)
    : game(g), collect(std::move(c)), forward(std::move(f)), window(std::make_unique<Window>()) {}

DesktopLoop::~DesktopLoop() {
    renderer.reset();  // GL objects go while the context is still there
    window.reset();
}

// The window comes first because the renderer needs its GL context. The sizes are applied before
// returning, so the engine's first tick already has the real size.
bool DesktopLoop::Open(const DesktopOptions& options, std::string& error) {
    WindowOptions w;
    w.width = options.width;
    w.height = options.height;
    w.hidden = options.hidden;
    if (!window->Open(w, error)) return false;
    renderer = std::make_unique<GlRenderer>();
    if (!renderer->Create(error)) return false;
    window->SetVsync(true);
    // Requests made before the window opened count as seen, so the first step does not act on
    // them.
    screenRequest = game.Render().ScreenInfo().requestVersion;
    engine::Log::Info("Window open: video driver " + window->VideoDriver() + ", GL " +
                      window->GlRendererName());
    ApplySizes();
    logSounds = options.logSounds;
    if (options.sound) mixer.Open();
    return true;
}

// Points and pixels differ on a dense display: 720 x 1280 points at a scale of 2 are 1440 x 2560
// pixels. The engine works in pixels, while the input translator gets both sizes.
void DesktopLoop::ApplySizes() {
    int pw = 0, ph = 0, xw = 0, xh = 0;
    window->PointSize(pw, ph);
    window->PixelSize(xw, xh);
    input.SetSizes(pw, ph, xw, xh);
    game.SetScreenSize(xw, xh);
}

// Events that return here stay with the loop; those that break go on to the forwarder.
void DesktopLoop::Handle(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::Quit:
            running = false;
            return;
        case InputEvent::Type::Resized:
            ApplySizes();
            return;
        case InputEvent::Type::Focus:
            engine::sdk::SocialSdk::Get().ReportGameShown(e.down);
            return;
        case InputEvent::Type::Key:
            if (e.key == SDLK_F11) {
                // The release of F11 is swallowed too, so the engine does not see half a key
                // press.
                if (e.down) {
                    window->ToggleFullscreen();
                    // Keeps the shared flag true to the window; a stale one would make the next
                    // screen request undo the player's choice.
                    game.Render().ScreenInfo().fullScreen = window->IsFullscreen();
                }
                return;
            }
            break;
        default:
            break;
    }
    if (forward) forward(game, e);
}

// A changed version number marks a new request, so an unchanged one costs a single comparison per
// frame.
void DesktopLoop::FollowScreenRequests() {
    engine::ScreenState& screen = game.Render().ScreenInfo();
    if (screen.requestVersion == screenRequest) return;
    screenRequest = screen.requestVersion;
    if (screen.fullScreen != window->IsFullscreen()) window->ToggleFullscreen();
    // Read back from the window, since the toggle may not have taken effect.
    screen.fullScreen = window->IsFullscreen();
    // A window keeps the size its user gave it: the engine is told the size it really has.
    ApplySizes();
}

bool DesktopLoop::Step(float realSeconds) {
    std::vector<InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        input.Translate(event, events);
    for (const InputEvent& e : events)
        Handle(e);
    // A quit ends the step before the engine ticks or anything is drawn.
    if (!running) return false;
    game.Tick(realSeconds);
    // Taken after the tick, so sounds start in the frame that caused them, and taken once for both
    // the log and the mixer.
    const auto& sounds = game.Audio().TakeRequests();
    if (logSounds) soundLog.Write(sounds, game.Audio());
    mixer.Apply(sounds, game.Audio());
    FollowScreenRequests();
    // Asked for after the screen requests, because a fullscreen switch may just have changed it.
    int width = 0, height = 0;
    window->PixelSize(width, height);
    RenderFrame frame;
    if (collect) collect(game, width, height, frame);
    renderer->Draw(frame, width, height);
    window->Swap();
    // A quit asked for by the game is noticed only after its last frame has been shown.
    return running && !game.QuitRequested();
}

double DesktopLoop::PaceWait(double now) {
    double budget = FramePacer::FrameBudget(game.GetTime().targetFrameRate);
    // A minimised or hidden window swaps without waiting for the display: do not spin.
    if ((SDL_GetWindowFlags(window->Handle()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
        // Raises the budget but does not lower it: 1/60 s becomes 1/30 s, while 1/20 s stays.
        budget = std::max(budget, 1.0 / 30.0);
    }
    return pacer.WaitBeforeNextFrame(now, budget);
}

int RunWindowed(engine::Engine& game, const DesktopOptions& options, const FrameCollector& collect,
                const InputForwarder& forward) {
    DesktopLoop loop(game, collect, forward);
    std::string error;
    if (!loop.Open(options, error)) {
        std::cerr << "turretgrid: " << error << "\n";
        return 1;
    }
    double last = Now();
    for (;;) {
        const double now = Now();
        const float seconds =
            options.fixedFrameSeconds > 0 ? options.fixedFrameSeconds : static_cast<float>(now - last);
        if (!loop.Step(seconds)) break;
        // Measured from the start of the frame, so drawing and sleeping count towards the next
        // tick; taking the time after the sleep would slow the game down.
        last = now;
        double wait = loop.PaceWait(Now());
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    return 0;
}

int WriteScreenshot(engine::Engine& game, const std::string& path, int width, int height,
                    const FrameCollector& collect) {
    // Keep the caller's choice (a real display, xvfb); otherwise no display is needed at all.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Window window;
    std::string error;
    WindowOptions w;
    w.width = width;
    w.height = height;
    w.hidden = true;
    if (!window.Open(w, error)) {
        std::cerr << "turretgrid: cannot render the screenshot: " << error << "\n";
        return 1;
    }
    // Declared after the window, so the GL objects are destroyed before it, while the context
    // still exists.
    GlRenderer renderer;
    GlFramebuffer target;
    if (!renderer.Create(error) || !target.Create(width, height, error)) {
        std::cerr << "turretgrid: cannot render the screenshot: " << error << "\n";
        return 1;
    }
    RenderFrame frame;
    if (collect) collect(game, width, height, frame);
    // Both the draw and the read-back happen while the target is bound.
    target.Bind();
    renderer.Draw(frame, width, height);
    std::vector<uint8_t> pixels = renderer.ReadPixels(width, height);
    GlFramebuffer::BindDefault();
    if (!WritePng(path, width, height, pixels, error)) {
        std::cerr << "turretgrid: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace frontend
