#include "gl_renderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/texture.h"
#include "png_writer.h"
#include "primitive_geometry.h"

namespace frontend {

namespace {

const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

const char* kWorldFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uLit;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEmission;
uniform float uRampThreshold;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uFogDensity;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    vec4 base = uColor * texture(uTexture, vUv);
    vec3 rgb = base.rgb;
    if (uLit == 1) {
        float light = max(dot(normalize(vNormal), uToLight), 0.0);
        if (uRampThreshold >= 0.0) {
            float halfLambert = dot(normalize(vNormal), uToLight) * 0.5 + 0.5;
            light = smoothstep(uRampThreshold - 0.01, uRampThreshold + 0.01, halfLambert);
        }
        rgb *= uAmbient + uLightColor * light;
    }
    rgb += uEmission;
    if (uFogMode != 0) {
        float d = distance(vWorld, uCameraPosition);
        float keep = 1.0;
        if (uFogMode == 1) keep = clamp((uFogEnd - d) / max(uFogEnd - uFogStart, 1e-4), 0.0, 1.0);
        else if (uFogMode == 2) keep = exp(-uFogDensity * d);
        else keep = exp(-(uFogDensity * d) * (uFogDensity * d));
        rgb = mix(uFogColor, rgb, keep);
    }
    fragColor = vec4(rgb, base.a);
}
)";

int FogModeIndex(const Fog& fog) {
    if (!fog.enabled) return 0;
    switch (fog.mode) {
        case FogMode::Linear:
            return 1;
        case FogMode::Exponential:
            return 2;
        case FogMode::ExponentialSquared:
            return 3;
    }
    return 0;
}

Vector3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

GlRenderer::GlRenderer(GlRendererOptions options)
    : text(options.regularFont, options.boldFont), ui(textures, text) {}

GlRenderer::~GlRenderer() {
    for (GpuMesh& m : meshes) {
        if (m.vao == 0) continue;
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    if (white != 0) glDeleteTextures(1, &white);
}

bool GlRenderer::Create(std::string& error) {
    if (!world.Build(kWorldVertex, kWorldFragment, error)) return false;
    if (!ui.Create(error)) return false;
    UploadMeshes();
    const uint8_t pixel[4] = {255, 255, 255, 255};
    white = CreateRgbaTexture(1, 1, pixel);
    GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        error = "GL error " + std::to_string(status) + " while setting up the renderer";
        return false;
    }
    return true;
}

void GlRenderer::UploadMeshes() {
    for (int i = 0; i < kPrimitiveCount; ++i) {
        Geometry g = BuildPrimitive(static_cast<Primitive>(i));
        GpuMesh& m = meshes[static_cast<size_t>(i)];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(Vertex)),
                     g.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint32_t)),
                     g.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, uv)));
        glBindVertexArray(0);
        m.indexCount = static_cast<GLsizei>(g.indices.size());
    }
}

void GlRenderer::Draw(const RenderFrame& frame, int width, int height) {
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(frame.sky.r, frame.sky.g, frame.sky.b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (frame.hasCamera) DrawWorld(frame);
    ui.Draw(frame.ui, width, height);
    textures.EndFrame();
    text.EndFrame();
}

void GlRenderer::SetFrameUniforms(const RenderFrame& frame) {
    world.Use();
    world.Set("uTexture", 0);
    Vector3 toLight{0, 0, 0};
    Vector3 lightColor{0, 0, 0};
    if (frame.hasLight && glm::length(frame.light.direction) > 0) {
        toLight = -glm::normalize(frame.light.direction);
        lightColor = Rgb(frame.light.color) * frame.light.intensity;
    }
    world.Set("uToLight", toLight);
    world.Set("uLightColor", lightColor);
    world.Set("uAmbient", Rgb(frame.ambient));
    world.Set("uFogMode", FogModeIndex(frame.fog));
    world.Set("uFogColor", Rgb(frame.fog.color));
    world.Set("uFogStart", frame.fog.start);
    world.Set("uFogEnd", frame.fog.end);
    world.Set("uFogDensity", frame.fog.density);
    world.Set("uCameraPosition", frame.camera.position);
}

void GlRenderer::DrawMesh(const MeshDraw& m, const Matrix4& viewProjection) {
    glm::mat3 linear(m.model);
    // A flattened object (scaled to zero on an axis) has no normals to light and covers no pixels.
    if (std::abs(glm::determinant(linear)) < 1e-12f) return;
    world.Set("uModel", m.model);
    world.Set("uViewProjection", viewProjection);
    world.Set("uNormalMatrix", glm::transpose(glm::inverse(linear)));
    world.Set("uColor", m.color);
    world.Set("uEmission", Rgb(m.emission) * m.emission.a);
    world.Set("uRampThreshold", m.rampThreshold);
    glBindTexture(GL_TEXTURE_2D, m.texture != nullptr ? textures.Get(*m.texture) : white);
    const GpuMesh& gpu = meshes[static_cast<size_t>(m.shape)];
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::DrawWorld(const RenderFrame& frame) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Shapes are two-sided: a plane seen from below still draws.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    SetFrameUniforms(frame);
    const Matrix4 viewProjection = frame.camera.projection * frame.camera.view;
    world.Set("uLit", 1);
    // Opaque first, then the see-through ones far to near without writing depth.
    std::vector<const MeshDraw*> clear;
    for (const MeshDraw& m : frame.meshes) {
        if (m.color.a >= 1.0f) {
            DrawMesh(m, viewProjection);
        } else if (m.color.a > 0.0f) {
            clear.push_back(&m);
        }
    }
    auto depth = [&](const MeshDraw* m) {
        return glm::distance(Vector3(m->model[3]), frame.camera.position);
    };
    std::sort(clear.begin(), clear.end(), [&](auto* a, auto* b) { return depth(a) > depth(b); });
    glDepthMask(GL_FALSE);
    for (const MeshDraw* m : clear)
        DrawMesh(*m, viewProjection);
    DrawParticles(frame, viewProjection);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlRenderer::DrawParticles(const RenderFrame& frame, const Matrix4& viewProjection) {
    const Matrix4 facing = glm::mat4_cast(frame.camera.rotation);
    for (const ParticleDraw& p : frame.particles) {
        if (p.size <= 0 || p.color.a <= 0) continue;
        MeshDraw m;
        const Matrix4 at = glm::translate(Matrix4{1.0f}, p.position);
        const Matrix4 size = glm::scale(Matrix4{1.0f}, Vector3{p.size});
        bool cube = p.shape == ParticleShape::Cube;
        m.shape = cube ? Primitive::Cube : Primitive::Quad;
        m.model = at * (cube ? glm::mat4_cast(p.rotation) : facing) * size;
        m.color = p.color;
        // Sparks glow on their own; cubes are solid bits and take the light.
        world.Set("uLit", cube ? 1 : 0);
        DrawMesh(m, viewProjection);
    }
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL hands rows back bottom-up.
    FlipRows(pixels, width, height);
    return pixels;
}

}  // namespace frontend
