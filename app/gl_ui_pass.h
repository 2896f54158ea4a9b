// The UI pass of the GL renderer: textured, tinted, optionally filled quads and text labels in screen pixels
// (origin bottom-left), drawn in list order with alpha blending and no depth. Owned by GlRenderer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gl_program.h"
#include "gl_texture_cache.h"
#include "render_frame.h"
#include "text_cache.h"

namespace frontend {

// Where a radial fill turns: pivot in the element's 0..1 space, the start angle and the swept range in
// radians (counter-clockwise from +x).
struct RadialFill {
    Vector2 pivot{0.5f};
    float start = 0;
    float range = 0;
};
RadialFill RadialFillOf(FillMethod method, int origin);

class GlUiPass {
public:
    GlUiPass(GlTextureCache& textures, TextCache& text);
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    bool Create(std::string& error);
    void Draw(const std::vector<UiDraw>& items, int width, int height);

private:
    struct UiVertex {
        Vector2 position;
        Vector2 uv;
        Vector2 local;
    };
    void DrawImage(const UiDraw& d);
    void DrawText(const UiDraw& d);
    // Draws the part u0..u1, v0..v1 of the element (texture coordinates follow the same range).
    void DrawQuad(const UiDraw& d, Vector2 lo, Vector2 hi, GLuint texture, bool radial);

    GlTextureCache& textures;
    TextCache& text;
    GlProgram program;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint white = 0;
};

}  // namespace frontend
