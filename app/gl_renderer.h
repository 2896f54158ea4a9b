// The OpenGL 3.3 core renderer: clears to the sky colour, draws the lit meshes and particles of the 3D pass
// with depth and fog, then the UI pass. Needs a current 3.3 core context for its whole life.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "gl_program.h"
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
    void DrawWorld(const RenderFrame& frame);

    TextCache text;
    GlTextureCache textures;
    GlUiPass ui;
    GlProgram world;
    std::array<GpuMesh, kPrimitiveCount> meshes{};
    GLuint white = 0;
};

}  // namespace frontend
