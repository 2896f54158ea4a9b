/*
 * Turns a list of UI items into one four-vertex quad each, drawn with a single shader program.
 * Draw sets the shared GL state and sends each visible item to DrawImage or DrawText, which both
 * end in DrawQuad. Straight fills shrink the quad itself, while radial fills keep it whole and let
 * the fragment shader discard the uncovered part. The vertex buffer is rewritten for every quad,
 * so items cannot be batched without changing that.
 */
#include "gl_ui_pass.h"

#include <algorithm>
#include <cmath>

#include "platform/render/texture.h"

namespace frontend {

namespace {

constexpr float kPi = 3.14159265358979f;

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// `rel` is the angle past the start, wrapped into one turn; a clockwise fill measures from the far
// end of the range instead. For a full circle starting at -pi/2 with amount 0.25,
// counter-clockwise keeps rel up to pi/2 (bottom to right), and clockwise keeps rel from 3pi/2 on
// (left to bottom).
const char* kUiFragment = R"(
in vec2 vUv;
in vec2 vLocal;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uRadial;
uniform vec2 uPivot;
uniform float uStart;
uniform float uRange;
uniform float uAmount;
uniform int uClockwise;
out vec4 fragColor;
void main() {
    if (uRadial == 1) {
        vec2 d = vLocal - uPivot;
        float rel = mod(atan(d.y, d.x) - uStart, 6.28318531);
        float covered = uClockwise == 1 ? uRange - rel : rel;
        if (rel > uRange + 1e-4 || covered > uAmount * uRange) discard;
    }
    fragColor = uColor * texture(uTexture, vUv);
}
)";

}  // namespace

RadialFill RadialFillOf(FillMethod method, int origin) {
    // Wraps any origin into 0..3, negative ones too: -1 gives (-1 + 4) % 4 = 3, so the table
    // lookups stay in bounds.
    origin = ((origin % 4) + 4) % 4;
    switch (method) {
        // The pivot is a corner and the quarter turn from the start angle spans the element:
        // origin 1 pivots at the top left and sweeps from straight down to +x.
        case FillMethod::Radial90: {
            const Vector2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            const float starts[4] = {0, -kPi / 2, kPi, kPi / 2};
            return {pivots[origin], starts[origin], kPi / 2};
        }
        // The pivot is the middle of one edge, and the half turn sweeps across the element's
        // inside.
        case FillMethod::Radial180: {
            const Vector2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            const float starts[4] = {0, -kPi / 2, kPi, kPi / 2};
            return {pivots[origin], starts[origin], kPi};
        }
        case FillMethod::Radial360: {
            const float starts[4] = {-kPi / 2, 0, kPi / 2, kPi};
            return {{0.5f, 0.5f}, starts[origin], 2 * kPi};
        }
        default:
            return {};
    }
}

GlUiPass::GlUiPass(GlTextureCache& t, TextCache& tc) : textures(t), text(tc) {}

GlUiPass::~GlUiPass() {
    if (white != 0) glDeleteTextures(1, &white);
    if (vbo != 0) glDeleteBuffers(1, &vbo);
    if (vao != 0) glDeleteVertexArrays(1, &vao);
}

bool GlUiPass::Create(std::string& error) {
    if (!program.Build(kUiVertex, kUiFragment, error)) return false;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(UiVertex) * 4, nullptr, GL_DYNAMIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    // Attribute i lies i Vector2s into the vertex, so UiVertex must keep its three fields in the
    // order of the shader's locations.
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(i * sizeof(Vector2))));
    }
    glBindVertexArray(0);
    // Untextured items sample this white pixel, so the shader yields their plain colour without a
    // second program.
    const uint8_t pixel[4] = {255, 255, 255, 255};
    white = CreateRgbaTexture(1, 1, pixel);
    return true;
}

void GlUiPass::Draw(const std::vector<UiDraw>& items, int width, int height) {
    // None of this state is restored at the end; a later 3D pass has to turn depth testing back on
    // itself.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Premultiplied output keeps the target's alpha meaningful for screenshots.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program.Use();
    program.Set("uScreen", Vector2{static_cast<float>(width), static_cast<float>(height)});
    program.Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    for (const UiDraw& d : items) {
        if (d.color.a <= 0.0f) continue;
        if (d.text.empty()) {
            DrawImage(d);
        } else {
            DrawText(d);
        }
    }
    glBindVertexArray(0);
}

void GlUiPass::DrawImage(const UiDraw& d) {
    GLuint tex = d.texture != nullptr ? textures.Get(*d.texture) : white;
    float amount = std::clamp(d.fillAmount, 0.0f, 1.0f);
    Vector2 lo{0, 0}, hi{1, 1};
    switch (d.fill) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal:
            // Origin 1 fills from the far side: amount 0.25 gives x from 0.75 to 1, any other
            // origin 0 to 0.25.
            if (d.fillOrigin == 1)
                lo.x = 1 - amount;
            else
                hi.x = amount;
            break;
        case FillMethod::Vertical:
            if (d.fillOrigin == 1)
                lo.y = 1 - amount;
            else
                hi.y = amount;
            break;
        default:
            // Zero is dropped here because fragments exactly on the start angle would still pass
            // the shader's test; a full amount needs no test and is drawn as a plain quad.
            if (amount <= 0) return;
            DrawQuad(d, lo, hi, tex, amount < 1);
            return;
    }
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    DrawQuad(d, lo, hi, tex, false);
}

void GlUiPass::DrawQuad(const UiDraw& d, Vector2 lo, Vector2 hi, GLuint texture, bool radial) {
    // The axes are the element's full edges in pixels, so rotated or skewed elements work
    // unchanged. The texture is cropped by the same fractions, not squeezed into the filled part.
    auto at = [&](float u, float v) { return d.origin + d.axisX * u + d.axisY * v; };
    auto uv = [&](float u, float v) { return d.uvMin + (d.uvMax - d.uvMin) * Vector2{u, v}; };
    // Triangle strip order: bottom left, bottom right, top left, top right for an unrotated
    // element.
    const UiVertex quad[4] = {{at(lo.x, lo.y), uv(lo.x, lo.y), {lo.x, lo.y}},
                              {at(hi.x, lo.y), uv(hi.x, lo.y), {hi.x, lo.y}},
                              {at(lo.x, hi.y), uv(lo.x, hi.y), {lo.x, hi.y}},
                              {at(hi.x, hi.y), uv(hi.x, hi.y), {hi.x, hi.y}}};
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
    program.Set("uColor", d.color);
    program.Set("uRadial", radial ? 1 : 0);
    if (radial) {
        RadialFill r = RadialFillOf(d.fill, d.fillOrigin);
        program.Set("uPivot", r.pivot);
        program.Set("uStart", r.start);
        program.Set("uRange", r.range);
        program.Set("uAmount", std::clamp(d.fillAmount, 0.0f, 1.0f));
        program.Set("uClockwise", d.fillClockwise ? 1 : 0);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void GlUiPass::DrawText(const UiDraw& d) {
    float w = glm::length(d.axisX);
    float h = glm::length(d.axisY);
    if (w <= 0 || h <= 0) return;
    int alignIndex = static_cast<int>(d.alignX);
    TextTexture t = text.Get(d.text, static_cast<int>(std::lround(d.fontSize)), d.bold,
                             static_cast<int>(std::floor(w)), alignIndex);
    if (t.texture == 0) return;
    const float offsets[3] = {0.0f, 0.5f, 1.0f};
    // A 120 pixel text in a 200 pixel box starts at 0, 40 or 80. Text wider than the box gives a
    // negative offset and sticks out.
    float x = (w - static_cast<float>(t.width)) * offsets[alignIndex];
    // Vertical Start is the top, so it leaves the free space below the text.
    float y = (h - static_cast<float>(t.height)) * (1.0f - offsets[static_cast<int>(d.alignY)]);
    // Unit axes keep the label at its texture's own size, whatever the box measures, and the
    // rounded offsets move it by whole pixels along them.
    Vector2 ux = d.axisX / w, uy = d.axisY / h;
    // The copy carries over the tint; the item's fill has no effect, as the quad is drawn whole
    // and not radial.
    UiDraw label = d;
    label.origin = d.origin + ux * std::round(x) + uy * std::round(y);
    label.axisX = ux * static_cast<float>(t.width);
    label.axisY = uy * static_cast<float>(t.height);
    label.uvMin = {0, 0};
    label.uvMax = {1, 1};
    DrawQuad(label, {0, 0}, {1, 1}, t.texture, false);
}

}  // namespace frontend
