// The 3D pass's own target and what follows it: the scene is drawn into a colour texture of render-scale x
// the output size, then the post-processing effects (bloom's bright-pass and blur at a quarter of it, then
// one composite with colour adjustments and vignette) draw it scaled up into the output. The UI is drawn
// after, at full size. Needs a current GL context for its whole life.
#pragma once

#include <string>
#include <vector>

#include "gl_api.h"
#include "gl_program.h"
#include "render_frame.h"

namespace frontend {

class GlPostPass {
public:
    // Brightest channel above which a pixel starts to glow.
    static constexpr float kBloomThreshold = 0.85f;

    GlPostPass() = default;
    ~GlPostPass();
    GlPostPass(const GlPostPass&) = delete;
    GlPostPass& operator=(const GlPostPass&) = delete;

    bool Create(std::string& error);
    // Binds the scene target, sized render scale x the output (at least one pixel), with its viewport.
    void BeginScene(int outputWidth, int outputHeight, float renderScale);
    int SceneWidth() const { return scene.width; }
    int SceneHeight() const { return scene.height; }
    // Runs `effects` and draws the result into framebuffer `output` (outputWidth x outputHeight).
    void Finish(const std::vector<PostEffect>& effects, GLuint output, int outputWidth, int outputHeight);

    // The scene target's size for an output size and render scale.
    static int ScaledSize(int outputSize, float renderScale);

private:
    struct Target {
        GLuint fbo = 0;
        GLuint color = 0;
        GLuint depth = 0;
        int width = 0;
        int height = 0;
    };
    static void Resize(Target& t, int width, int height, bool withDepth);
    static void Release(Target& t);
    void DrawQuad() const;
    void Bloom(float threshold);

    Target scene;
    Target bright;
    Target blurred;
    GlProgram brightPass;
    GlProgram blur;
    GlProgram composite;
    GLuint emptyVao = 0;
};

}  // namespace frontend
