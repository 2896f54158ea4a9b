/*
 * Renders the scene into a texture, then combines it with bloom, colour adjustments and vignette
 * by drawing screen-covering triangles. A frame calls BeginScene, draws the scene and calls
 * Finish, which sums the effect intensities, runs Bloom if there is any, and composites into the
 * output. Create must have succeeded first, since it builds the three programs and the vertex
 * array those draws use. The targets live on between frames and are rebuilt only when their size
 * changes.
 */
#include "gl_post_pass.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// One triangle that covers the screen, made from the vertex index: no vertex buffer needed.
const char* kQuadVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Pixels at or below the threshold turn black and the rest fade in over the next 0.25. With a
// threshold of 0.85, a brightest channel of 0.975 is halfway and keeps half its colour. The scene
// texture stores at most 1.0, so full white keeps about 0.65.
const char* kBrightFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform float uThreshold;
out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUv).rgb;
    float brightness = max(c.r, max(c.g, c.b));
    float keep = smoothstep(uThreshold, uThreshold + 0.25, brightness);
    fragColor = vec4(c * keep, 1.0);
}
)";

// A nine-tap Gaussian along one axis; two passes make the round blur.
const char* kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
    float w[5] = float[5](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
    vec3 sum = texture(uSource, vUv).rgb * w[0];
    for (int i = 1; i < 5; ++i) {
        sum += texture(uSource, vUv + uStep * float(i)).rgb * w[i];
        sum += texture(uSource, vUv - uStep * float(i)).rgb * w[i];
    }
    fragColor = vec4(sum, 1.0);
}
)";

// Bloom is added before the colour step so that the glow is graded as well, and the vignette
// darkens the result last. At colour intensity 1, red is scaled by 1.04 and blue by 0.94,
// saturation rises by a quarter, and contrast by 12% around 0.5. The vignette leaves the middle
// alone and reaches its full strength in the corners, where the scaled distance is about 0.77,
// past the 0.75 limit.
const char* kCompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform float uBloomIntensity;
uniform float uColorIntensity;
uniform float uVignetteIntensity;
out vec4 fragColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    if (uBloomIntensity > 0.0) c += texture(uBloom, vUv).rgb * uBloomIntensity;
    if (uColorIntensity > 0.0) {
        // Warmer, livelier, a touch more contrast: the game's graded look.
        float k = uColorIntensity;
        c *= mix(vec3(1.0), vec3(1.04, 1.0, 0.94), k);
        float grey = dot(c, vec3(0.2126, 0.7152, 0.0722));
        c = mix(vec3(grey), c, 1.0 + 0.25 * k);
        c = (c - 0.5) * (1.0 + 0.12 * k) + 0.5;
    }
    if (uVignetteIntensity > 0.0) {
        vec2 d = vUv - 0.5;
        float falloff = smoothstep(0.25, 0.75, length(d * vec2(1.0, 0.8)) * 1.2);
        c *= 1.0 - uVignetteIntensity * falloff;
    }
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

}  // namespace

// Rounds to the nearest pixel: 1080 at 0.75 gives 810, while 3 at 0.1 rounds to 0 and is raised to
// 1, because a target cannot be empty.
int GlPostPass::ScaledSize(int outputSize, float renderScale) {
    // Negating the test makes NaN fall back to full size along with zero and negative scales.
    if (!(renderScale > 0)) renderScale = 1;
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(outputSize) * renderScale)));
}

GlPostPass::~GlPostPass() {
    Release(scene);
    Release(bright);
    Release(blurred);
    if (emptyVao != 0) glDeleteVertexArrays(1, &emptyVao);
}

bool GlPostPass::Create(std::string& error) {
    if (!brightPass.Build(kQuadVertex, kBrightFragment, error)) return false;
    if (!blur.Build(kQuadVertex, kBlurFragment, error)) return false;
    if (!composite.Build(kQuadVertex, kCompositeFragment, error)) return false;
    // The core profile draws nothing without a vertex array bound, even when the shader reads no
    // attributes.
    glGenVertexArrays(1, &emptyVao);
    return true;
}

void GlPostPass::Release(Target& t) {
    if (t.fbo != 0) glDeleteFramebuffers(1, &t.fbo);
    if (t.color != 0) glDeleteTextures(1, &t.color);
    if (t.depth != 0) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

void GlPostPass::Resize(Target& t, int width, int height, bool withDepth) {
    // An unchanged size costs nothing, so this can run every frame. A rebuild leaves the new
    // framebuffer bound, so callers bind the one they want afterwards.
    if (t.fbo != 0 && t.width == width && t.height == height) return;
    Release(t);
    t.width = width;
    t.height = height;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Linear, so a lower render scale is scaled up smoothly rather than in blocks.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping stops blur taps that fall past an edge from picking up colour from the opposite
    // side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
}

void GlPostPass::BeginScene(int outputWidth, int outputHeight, float renderScale) {
    Resize(scene, ScaledSize(outputWidth, renderScale), ScaledSize(outputHeight, renderScale), true);
    glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
    glViewport(0, 0, scene.width, scene.height);
}

void GlPostPass::DrawQuad() const {
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlPostPass::Bloom(float threshold) {
    // A quarter of the scene's size: cheap, and the blur reaches far enough to read as a glow.
    const int w = std::max(1, scene.width / 4);
    const int h = std::max(1, scene.height / 4);
    Resize(bright, w, h, false);
    Resize(blurred, w, h, false);
    glViewport(0, 0, w, h);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, bright.fbo);
    brightPass.Use();
    brightPass.Set("uSource", 0);
    brightPass.Set("uThreshold", threshold);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    DrawQuad();
    blur.Use();
    blur.Set("uSource", 0);
    // Horizontal into `blurred`, vertical back into `bright`, twice for a wider glow.
    for (int round = 0; round < 2; ++round) {
        // Two targets take turns because a texture must not be sampled while it is being drawn
        // into.
        glBindFramebuffer(GL_FRAMEBUFFER, blurred.fbo);
        // One step is one texel of the small target, so a pass reaches four texels to each side,
        // or about 16 scene pixels.
        blur.Set("uStep", Vector2{1.0f / static_cast<float>(w), 0});
        glBindTexture(GL_TEXTURE_2D, bright.color);
        DrawQuad();
        glBindFramebuffer(GL_FRAMEBUFFER, bright.fbo);
        blur.Set("uStep", Vector2{0, 1.0f / static_cast<float>(h)});
        glBindTexture(GL_TEXTURE_2D, blurred.color);
        DrawQuad();
    }
}

void GlPostPass::Finish(const std::vector<PostEffect>& effects, GLuint output, int outputWidth,
                        int outputHeight) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    float bloom = 0, colour = 0, vignette = 0;
    for (const PostEffect& e : effects) {
        // Negative intensities count as zero, so they cannot cancel another entry. Repeated
        // effects add up: blooms of 0.3 and 0.4 run as 0.7.
        const float k = std::max(0.0f, e.intensity);
        switch (e.kind) {
            case PostEffectKind::Bloom:
                bloom += k;
                break;
            case PostEffectKind::ColorAdjustments:
                colour += k;
                break;
            case PostEffectKind::Vignette:
                vignette += k;
                break;
        }
    }
    if (bloom > 0) Bloom(kBloomThreshold);
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    glViewport(0, 0, outputWidth, outputHeight);
    composite.Use();
    composite.Set("uScene", 0);
    composite.Set("uBloom", 1);
    composite.Set("uBloomIntensity", bloom);
    composite.Set("uColorIntensity", std::min(colour, 2.0f));
    // Above 1, the factor in the shader would fall below zero towards the corners.
    composite.Set("uVignetteIntensity", std::min(vignette, 1.0f));
    glActiveTexture(GL_TEXTURE1);
    // Without bloom, `bright` may have no texture yet or hold an older glow, so the scene fills
    // the unit. The zero intensity keeps the shader from adding it.
    glBindTexture(GL_TEXTURE_2D, bloom > 0 ? bright.color : scene.color);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.color);
    DrawQuad();
    glBindVertexArray(0);
    // Leave no target of this pass bound for sampling: the next frame draws into them again, and WebGL
    // refuses every draw whose program could read the texture it writes (a feedback loop).
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
}

}  // namespace frontend
