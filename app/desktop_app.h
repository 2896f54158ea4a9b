// The desktop front-end: the window loop (SDL events in, engine frame, draw, swap, pace) and the offscreen
// screenshot. Drawing goes through a frame collector, so the loop does not care what the scene holds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "audio_mixer.h"
#include "frame_pacer.h"
#include "render_frame.h"
#include "sdl_input.h"
#include "sound_log.h"

namespace engine {
class Engine;
}

namespace frontend {

class GlRenderer;
class Window;

// Fills `frame` with what the engine's render model holds now; the frame arrives reset to its defaults.
using FrameCollector = std::function<void(engine::Engine& game, int width, int height, RenderFrame& frame)>;
// Takes a pointer or key event for the engine (Escape, F11, focus and resizes are handled by the loop).
using InputForwarder = std::function<void(engine::Engine& game, const InputEvent& event)>;

struct DesktopOptions {
    int width = 720;  // window points at start
    int height = 1280;
    bool hidden = false;
    bool logSounds = false;  // also list every sound in the log, as headless runs do
    bool sound = true;       // open the sound output
    float fixedFrameSeconds = 0;  // above 0: every frame ticks this long instead of the real time passed
};

// One open game window driving one engine. Open it, then Step once per frame.
class DesktopLoop {
public:
    DesktopLoop(engine::Engine& game, FrameCollector collect, InputForwarder forward);
    ~DesktopLoop();
    DesktopLoop(const DesktopLoop&) = delete;
    DesktopLoop& operator=(const DesktopLoop&) = delete;

    // False with the reason in `error` when there is no window, no 3.3 core context or the shaders fail.
    bool Open(const DesktopOptions& options, std::string& error);
    // Handles the pending SDL events, ticks the engine by `realSeconds`, draws and swaps. False once the
    // window was closed, Escape pressed or the game asked to quit.
    bool Step(float realSeconds);
    // Seconds to wait after this frame to keep to the engine's target frame rate.
    double PaceWait(double now);
    Window& GetWindow() { return *window; }

private:
    void ApplySizes();
    void Handle(const InputEvent& e);
    void FollowScreenRequests();

    engine::Engine& game;
    FrameCollector collect;
    InputForwarder forward;
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    SdlInputTranslator input;
    FramePacer pacer;
    AudioMixer mixer;
    SoundLog soundLog;
    bool logSounds = false;
    bool running = true;
    unsigned screenRequest = 0;  // the engine's last screen request acted on
};

// Runs the window until it closes, Escape is pressed or the game asks to quit. Returns the exit code.
int RunWindowed(engine::Engine& game, const DesktopOptions& options, const FrameCollector& collect,
                const InputForwarder& forward);

// Draws one frame of the engine's current state offscreen and writes it to `path` as PNG. Uses SDL's
// offscreen video driver unless SDL_VIDEODRIVER names another. Returns the exit code.
int WriteScreenshot(engine::Engine& game, const std::string& path, int width, int height,
                    const FrameCollector& collect);

}  // namespace frontend
