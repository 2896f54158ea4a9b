// What the front-end asks of a renderer: draw one frame into the current target and read it back.
// The desktop loop owns one; nothing in the engine or the game knows it exists.
#pragma once

#include <cstdint>
#include <vector>

#include "render_frame.h"

namespace frontend {

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws `frame` into the bound target, `width` x `height` pixels.
    virtual void Draw(const RenderFrame& frame, int width, int height) = 0;
    // RGBA bytes of what was drawn last, rows top-down as image files want them.
    virtual std::vector<uint8_t> ReadPixels(int width, int height) = 0;
};

}  // namespace frontend
