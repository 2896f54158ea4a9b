// The desktop front-end: the window loop (SDL events in, engine frame, draw, swap, pace) and the offscreen
// screenshot. Drawing goes through a frame collector, so the loop does not care what the scene holds.
#pragma once

#include <functional>
#include <string>

#include "render_frame.h"
#include "sdl_input.h"

namespace engine {
class Engine;
}

namespace frontend {

// Fills `frame` with what the engine's render model holds now; the frame arrives reset to its defaults.
using FrameCollector = std::function<void(engine::Engine& game, int width, int height, RenderFrame& frame)>;
// Takes a pointer or key event for the engine (Escape, F11, focus and resizes are handled by the loop).
using InputForwarder = std::function<void(engine::Engine& game, const InputEvent& event)>;

struct DesktopOptions {
    int width = 720;  // window points at start
    int height = 1280;
};

// Runs until the window closes, Escape is pressed or the game asks to quit. Returns the exit code.
int RunWindowed(engine::Engine& game, const DesktopOptions& options, const FrameCollector& collect,
                const InputForwarder& forward);

// Draws one frame of the engine's current state offscreen and writes it to `path` as PNG. Uses SDL's
// offscreen video driver unless SDL_VIDEODRIVER names another. Returns the exit code.
int WriteScreenshot(engine::Engine& game, const std::string& path, int width, int height,
                    const FrameCollector& collect);

}  // namespace frontend
