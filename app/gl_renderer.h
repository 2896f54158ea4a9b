// The OpenGL 3.3 core renderer: the sun's shadow map, then the 3D pass (sky, lit meshes with shadows and fog,
// the optional outline and toon passes, particles) at render scale into its own target, the post-processing
// effects that scale it up into the output, then the UI pass at full size. Needs a current 3.3 core context
// for its whole life.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "gl_post_pass.h"
#include "gl_program.h"
#include "gl_shadow_pass.h"
#include "gl_texture_cache.h"
#include "gl_ui_pass.h"
#include "renderer.h"
#include "text_cache.h"

namespace frontend {

struct GlRendererOptions {
    std::string regularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

class GlRenderer : public Renderer {
public:
    explicit GlRenderer(GlRendererOptions options = {});
    ~GlRenderer() override;

    // Builds the shaders and uploads the primitive meshes; false with a reason in `error` when GL refuses.
    bool Create(std::string& error);
    void Draw(const RenderFrame& frame, int width, int height) override;
    std::vector<uint8_t> ReadPixels(int width, int height) override;

private:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ebo = 0;
        GLsizei indexCount = 0;
    };
    void UploadMeshes();
    void SetFrameUniforms(const RenderFrame& frame);
    void DrawMesh(const MeshDraw& m, const Matrix4& viewProjection);
    void DrawParticles(const RenderFrame& frame, const Matrix4& viewProjection);
    // `lightViewProjection` none: no shadows this frame.
    void DrawWorld(const RenderFrame& frame, const Matrix4* lightViewProjection);
    void SetShadowUniforms(const RenderFrame& frame, const Matrix4* lightViewProjection);
    void DrawOutlines(const RenderFrame& frame, const Matrix4& viewProjection);
    void DrawShape(Primitive shape);

    static constexpr float kOutlineWidth = 0.08f;  // world units
    static constexpr Color kOutlineColor{0.06f, 0.07f, 0.1f, 1};

    TextCache text;
    GlTextureCache textures;
    GlUiPass ui;
    GlProgram world;
    GlShadowPass shadow;
    GlPostPass post;
    std::array<GpuMesh, kPrimitiveCount> meshes{};
    GLuint white = 0;
};

}  // namespace frontend
