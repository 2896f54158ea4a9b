// The offscreen drawing fixture shared by the renderer's end-to-end tests: a hidden window under SDL's
// offscreen driver (Mesa software GL), one renderer and target per suite, and pixel helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "gl_framebuffer.h"
#include "gl_renderer.h"
#include "render_frame.h"
#include "window.h"

namespace offscreen {

using namespace frontend;

// Opens a hidden window, a renderer and a framebuffer once and keeps them in static members, while
// each test owns the pixels it reads back. A test fills a RenderFrame, usually starting from
// Scene() and Cube(), and passes it to Render(), which must run before At() can read anything.
// Project() and At() both count from the bottom left, so a projected point can be looked up
// directly and then judged by the colour helpers.
constexpr int kWidth = 360;
constexpr int kHeight = 640;

struct Rgb {
    int r, g, b;
};

class OffscreenRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // SDL picks its video driver when video starts, so this must precede Open(); the 1
        // overrides a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        window = std::make_unique<Window>();
        renderer = std::make_unique<GlRenderer>();
        target = std::make_unique<GlFramebuffer>();
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        // The chain stops at the first failure, so later steps never run without a window and
        // error keeps that step's message for SetUp().
        if (!window->Open(options, error) || !renderer->Create(error) ||
            !target->Create(kWidth, kHeight, error)) {
            ready = false;
        }
    }
    static void TearDownTestSuite() {
        // Reverse order of creation: GL objects go while the window still exists.
        target.reset();
        renderer.reset();
        window.reset();
    }
    void SetUp() override { ASSERT_TRUE(ready) << "offscreen GL is not available: " << error; }

    void Render(const RenderFrame& frame) {
        target->Bind();
        renderer->Draw(frame, kWidth, kHeight);
        // Reading comes before BindDefault() because GL reads from the framebuffer bound at that
        // moment.
        pixels = renderer->ReadPixels(kWidth, kHeight);
        GlFramebuffer::BindDefault();
    }
    // x from the left, y from the bottom (the game's pixel positions); the image itself runs top-down.
    Rgb At(int x, int y) const {
        // Four bytes per pixel, rows flipped: (0, 0) is row 639, byte 639 * 360 * 4 = 920160.
        // There is no range check, so x must be in 0..359 and y in 0..639.
        size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    Rgb At(Vector2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }

    static RenderFrame Scene() {
        RenderFrame f;
        f.sky = Color{0.1f, 0.1f, 0.1f, 1};
        f.hasCamera = true;
        Vector3 eye{0, 4, -8};
        f.camera =
            PerspectiveCamera(eye, engine::math::LookRotation(-eye), 50, float(kWidth) / kHeight, 0.3f, 100);
        f.hasLight = true;
        f.light.direction = {0.2f, -1, 0.6f};
        return f;
    }
    static MeshDraw Cube(Vector3 at, Color color, float size = 1) {
        MeshDraw m;
        // Scaling applies first, so size does not shift the cube's centre.
        m.model = glm::scale(glm::translate(Matrix4{1.0f}, at), Vector3{size});
        m.color = color;
        return m;
    }
    // Where a world point lands, in pixels from the bottom left.
    static Vector2 Project(const RenderFrame& f, Vector3 p) {
        glm::vec4 clip = f.camera.projection * f.camera.view * glm::vec4(p, 1);
        // Dividing by w gives -1..1 across the screen; 0, 0 becomes pixel (180, 320). The point
        // must lie in front of the camera.
        Vector2 ndc = Vector2(clip) / clip.w;
        return {(ndc.x * 0.5f + 0.5f) * kWidth, (ndc.y * 0.5f + 0.5f) * kHeight};
    }

    // Being inline, these statics can be defined in a header that several test files include.
    static inline std::unique_ptr<Window> window;
    static inline std::unique_ptr<GlRenderer> renderer;
    static inline std::unique_ptr<GlFramebuffer> target;
    static inline std::string error;
    static inline bool ready = true;
    std::vector<uint8_t> pixels;
};

inline bool Reddish(Rgb c) {
    return c.r > 120 && c.g < 60 && c.b < 60;
}
inline bool Greenish(Rgb c) {
    return c.g > 120 && c.r < 60 && c.b < 60;
}
inline bool Bluish(Rgb c) {
    return c.b > 200 && c.r < 40 && c.g < 40;
}
// The tolerance applies to each channel separately: with 6, 100 matches 106 but not 107.
inline bool Near(Rgb c, Rgb want, int tolerance = 6) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}
inline int Brightness(Rgb c) {
    return c.r + c.g + c.b;
}

}  // namespace offscreen
