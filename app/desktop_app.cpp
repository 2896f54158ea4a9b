#include "desktop_app.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "frame_pacer.h"
#include "gl_framebuffer.h"
#include "gl_renderer.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdk/social_sdk.h"
#include "platform/time.h"
#include "png_writer.h"
#include "window.h"

namespace frontend {

namespace {

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct LoopState {
    Window& window;
    SdlInputTranslator& input;
    engine::Engine& game;
    bool running = true;
};

void ApplySizes(LoopState& s) {
    int pw = 0, ph = 0, xw = 0, xh = 0;
    s.window.PointSize(pw, ph);
    s.window.PixelSize(xw, xh);
    s.input.SetSizes(pw, ph, xw, xh);
    s.game.SetScreenSize(xw, xh);
}

void Handle(LoopState& s, const InputEvent& e, const InputForwarder& forward) {
    switch (e.type) {
        case InputEvent::Type::Quit: s.running = false; return;
        case InputEvent::Type::Resized: ApplySizes(s); return;
        case InputEvent::Type::Focus: engine::sdk::SocialSdk::Get().ReportGameShown(e.down); return;
        case InputEvent::Type::Key:
            if (e.key == SDLK_ESCAPE && e.down) {
                s.running = false;
                return;
            }
            if (e.key == SDLK_F11) {
                if (e.down) s.window.ToggleFullscreen();
                return;
            }
            break;
        default: break;
    }
    if (forward) forward(s.game, e);
}

void PollEvents(LoopState& s, const InputForwarder& forward) {
    std::vector<InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) s.input.Translate(event, events);
    for (const InputEvent& e : events) Handle(s, e, forward);
}

}  // namespace

int RunWindowed(engine::Engine& game, const DesktopOptions& options, const FrameCollector& collect,
                const InputForwarder& forward) {
    Window window;
    std::string error;
    WindowOptions w;
    w.width = options.width;
    w.height = options.height;
    if (!window.Open(w, error)) {
        std::cerr << "turretgrid: " << error << "\n";
        return 1;
    }
    GlRenderer renderer;
    if (!renderer.Create(error)) {
        std::cerr << "turretgrid: " << error << "\n";
        return 1;
    }
    const bool vsync = window.SetVsync(true);
    engine::Log::Info("Window open: video driver " + window.VideoDriver() + ", GL " + window.GlRendererName());
    SdlInputTranslator input;
    LoopState s{window, input, game};
    ApplySizes(s);
    FramePacer pacer;
    double last = Now();
    while (s.running && !game.QuitRequested()) {
        PollEvents(s, forward);
        const double now = Now();
        game.Tick(static_cast<float>(now - last));
        last = now;
        int width = 0, height = 0;
        window.PixelSize(width, height);
        RenderFrame frame;
        if (collect) collect(game, width, height, frame);
        renderer.Draw(frame, width, height);
        window.Swap();
        double budget = FramePacer::FrameBudget(game.GetTime().targetFrameRate, vsync);
        double wait = pacer.WaitBeforeNextFrame(Now(), budget);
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
    GlRenderer renderer;
    GlFramebuffer target;
    if (!window.Open(w, error) || !renderer.Create(error) || !target.Create(width, height, error)) {
        std::cerr << "turretgrid: cannot render the screenshot: " << error << "\n";
        return 1;
    }
    RenderFrame frame;
    if (collect) collect(game, width, height, frame);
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
