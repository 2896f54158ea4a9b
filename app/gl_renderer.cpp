/*
 * Draws a RenderFrame in passes: shadow map, world, post-processing and finally UI. Create must
 * succeed before Draw, as it builds the programs, uploads one mesh per primitive and makes the
 * white texture. Within the world pass, opaque meshes, outlines, see-through meshes and particles
 * all go through DrawMesh, which expects the `world` program in use and texture unit 0 active.
 * These steps share GL's state, so one that changes the depth mask or depth function puts it back
 * for the next.
 */
#include "gl_renderer.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/texture.h"
#include "png_writer.h"
#include "primitive_geometry.h"

namespace frontend {

namespace {

// The outline width is added after the model transform, so it is in world units and moves vertices
// equally far whatever the object's scale. The 1e-8 test skips a vertex lying on the centre, which
// has no direction to normalise.
const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform float uOutlineWidth;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    if (uOutlineWidth > 0.0) {
        // Grown away from the object's centre (not along face normals), so a cube's hull has no gaps.
        vec3 centre = (uModel * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
        vec3 away = world.xyz - centre;
        if (dot(away, away) > 1e-8) world.xyz += normalize(away) * uOutlineWidth;
    }
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// Points outside the shadow map count as lit. The depth bias, which keeps a surface from shadowing
// itself, grows from 0.0006 facing the sun to 0.0025 at grazing angles. Shadow strength scales
// only the direct light: at 0.5, full shadow leaves half of it, and ambient and emission are
// untouched. A negative ramp threshold selects plain diffuse light. Toon then snaps the light to
// three levels, so 0.7 becomes 0.85, 0.5 stays and 0.1 becomes 0.15. Linear fog from 10 to 50
// keeps 0.75 of the colour at distance 20.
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
uniform int uShadowMode;
uniform sampler2D uShadowMap;
uniform mat4 uLightViewProjection;
uniform float uShadowStrength;
uniform int uToon;
out vec4 fragColor;
// 1 where the sun reaches this point, 0 in full shadow; mode 1 tests one map texel, mode 2 averages 5 x 5.
float SunVisibility(float facing) {
    if (uShadowMode == 0) return 1.0;
    vec4 clip = uLightViewProjection * vec4(vWorld, 1.0);
    vec3 p = clip.xyz / clip.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.0025, 0.0006, clamp(facing, 0.0, 1.0));
    if (uShadowMode == 1) return p.z - bias > texture(uShadowMap, p.xy).r ? 0.0 : 1.0;
    vec2 texel = 1.5 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int x = -2; x <= 2; ++x) {
        for (int y = -2; y <= 2; ++y) {
            lit += p.z - bias > texture(uShadowMap, p.xy + vec2(float(x), float(y)) * texel).r ? 0.0 : 1.0;
        }
    }
    return lit / 25.0;
}
void main() {
    vec4 base = uColor * texture(uTexture, vUv);
    vec3 rgb = base.rgb;
    if (uLit == 1) {
        float facing = dot(normalize(vNormal), uToLight);
        float light = max(facing, 0.0);
        if (uRampThreshold >= 0.0) {
            float halfLambert = facing * 0.5 + 0.5;
            light = smoothstep(uRampThreshold - 0.01, uRampThreshold + 0.01, halfLambert);
        }
        light *= mix(1.0, SunVisibility(facing), uShadowStrength);
        if (uToon == 1) light = light > 0.6 ? 0.85 : (light > 0.2 ? 0.5 : 0.15);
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

// These numbers must match the uFogMode branches in kWorldFragment, where 0 skips fog and the last
// branch takes whatever is neither 1 nor 2.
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
        // A zero name marks a mesh that was never uploaded, as when Create stopped at a shader
        // error.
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
    if (!shadow.Create(error)) return false;
    if (!post.Create(error)) return false;
    UploadMeshes();
    const uint8_t pixel[4] = {255, 255, 255, 255};
    // Meshes without a texture sample this instead. Multiplying by white leaves their colour as it
    // is, so the shader needs no untextured branch.
    white = CreateRgbaTexture(1, 1, pixel);
    // GL holds an error until it is asked for, so this one check also catches failures in the
    // uploads above.
    GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        error = "GL error " + std::to_string(status) + " while setting up the renderer";
        return false;
    }
    return true;
}

void GlRenderer::UploadMeshes() {
    for (int i = 0; i < kPrimitiveCount; ++i) {
        // The loop index doubles as the enum value and DrawShape indexes `meshes` the same way, so
        // the Primitive values must run from 0 without gaps.
        Geometry g = BuildPrimitive(static_cast<Primitive>(i));
        GpuMesh& m = meshes[static_cast<size_t>(i)];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(Vertex)),
                     g.vertices.data(), GL_STATIC_DRAW);
        // The vertex array records this binding, so the index buffer has to be bound while `m.vao`
        // is. That is why DrawShape binds nothing but the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint32_t)),
                     g.indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        // Attributes 0, 1 and 2 are the layout locations declared in kWorldVertex; change both
        // together.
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
    // Screenshots draw into their own framebuffer, the window into the default one: finish where we began.
    GLint output = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &output);
    // glClear obeys the depth mask, so with the mask off the old depths would survive the clear.
    glDepthMask(GL_TRUE);
    glClearColor(frame.sky.r, frame.sky.g, frame.sky.b, 1.0f);
    glClearDepth(1.0);
    if (frame.hasCamera) {
        const bool shadows = frame.hasLight && frame.light.shadows != ShadowMode::None;
        Matrix4 lightViewProjection{1.0f};
        // Runs before BeginScene so that the scene target and its viewport are the last ones set
        // when the world is drawn. The callback lets the shadow pass draw the meshes already
        // uploaded here.
        if (shadows) lightViewProjection = shadow.Render(frame, [this](Primitive p) { DrawShape(p); });
        post.BeginScene(width, height, frame.renderScale);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawWorld(frame, shadows ? &lightViewProjection : nullptr);
        post.Finish(frame.postEffects, static_cast<GLuint>(output), width, height);
    } else {
        // With a camera, Finish covers the whole output, so the output itself needs clearing only
        // in this branch.
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glViewport(0, 0, width, height);
    ui.Draw(frame.ui, width, height);
    textures.EndFrame();
    text.EndFrame();
}

void GlRenderer::DrawShape(Primitive shape) {
    const GpuMesh& gpu = meshes[static_cast<size_t>(shape)];
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::SetShadowUniforms(const RenderFrame& frame, const Matrix4* lightViewProjection) {
    world.Set("uShadowMap", 1);
    world.Set("uToon", frame.features.toonRamp ? 1 : 0);
    world.Set("uOutlineWidth", 0.0f);
    if (lightViewProjection == nullptr) {
        // Mode 0 makes SunVisibility return 1 before it samples the map, so the remaining shadow
        // uniforms can keep old values.
        world.Set("uShadowMode", 0);
        return;
    }
    world.Set("uShadowMode", frame.light.shadows == ShadowMode::Hard ? 1 : 2);
    world.Set("uLightViewProjection", *lightViewProjection);
    world.Set("uShadowStrength", std::clamp(frame.light.shadowStrength, 0.0f, 1.0f));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow.DepthTexture());
    // DrawMesh binds textures to the active unit, so leaving unit 1 active would replace the
    // shadow map with a mesh's texture.
    glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::DrawOutlines(const RenderFrame& frame, const Matrix4& viewProjection) {
    std::vector<const MeshDraw*> outlined;
    for (const MeshDraw& m : frame.meshes) {
        // Only opaque meshes qualify, since the second draw has to cover the middle of the hull
        // completely.
        if (m.outlined && m.color.a >= 1.0f) outlined.push_back(&m);
    }
    if (outlined.empty()) return;
    // Grown dark hulls first, over everything but without depth; then the objects again where they are the
    // nearest surface, so only the rim of each hull stays: the outline.
    glDepthMask(GL_FALSE);
    world.Set("uLit", 0);
    world.Set("uOutlineWidth", kOutlineWidth);
    for (const MeshDraw* m : outlined) {
        // A copy, because the frame is read-only and the real mesh is drawn again below. Without
        // texture, light or emission the hull shows the plain outline colour, though fog still
        // applies to it.
        MeshDraw hull = *m;
        hull.color = kOutlineColor;
        hull.texture = nullptr;
        hull.emission = Color::Clear();
        DrawMesh(hull, viewProjection);
    }
    world.Set("uOutlineWidth", 0.0f);
    world.Set("uLit", 1);
    glDepthMask(GL_TRUE);
    // The redrawn object has the same depths it wrote in the opaque pass. GL_LESS would reject
    // them as equal, leaving the dark hull on top.
    glDepthFunc(GL_LEQUAL);
    for (const MeshDraw* m : outlined)
        DrawMesh(*m, viewProjection);
    glDepthFunc(GL_LESS);
}

void GlRenderer::SetFrameUniforms(const RenderFrame& frame) {
    world.Use();
    world.Set("uTexture", 0);
    Vector3 toLight{0, 0, 0};
    Vector3 lightColor{0, 0, 0};
    // Normalising a zero direction would give NaN, so such a light is treated as absent: its
    // colour stays black and only ambient and emission light the scene.
    if (frame.hasLight && glm::length(frame.light.direction) > 0) {
        // The frame stores the way the light travels, while the shader's dot product needs the way
        // back to it.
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
    // The inverse transpose keeps normals perpendicular under uneven scale: stretched by 2 along
    // x, the normal (1, 1, 0) becomes (0.5, 1, 0). The determinant test above ensures that the
    // inverse exists, and also skips objects scaled evenly to less than about 0.0001.
    world.Set("uNormalMatrix", glm::transpose(glm::inverse(linear)));
    world.Set("uColor", m.color);
    // Alpha serves as the emission's strength: (1, 0.5, 0) with alpha 2 adds (2, 1, 0).
    world.Set("uEmission", Rgb(m.emission) * m.emission.a);
    world.Set("uRampThreshold", m.rampThreshold);
    glBindTexture(GL_TEXTURE_2D, m.texture != nullptr ? textures.Get(*m.texture) : white);
    DrawShape(m.shape);
}

void GlRenderer::DrawWorld(const RenderFrame& frame, const Matrix4* lightViewProjection) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Shapes are two-sided: a plane seen from below still draws.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that the target stays opaque: 0.5 over 1.0 gives 0.5 + 0.5 =
    // 1.0, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    SetFrameUniforms(frame);
    SetShadowUniforms(frame, lightViewProjection);
    // Matrices apply from right to left, so the view comes first and the projection second.
    const Matrix4 viewProjection = frame.camera.projection * frame.camera.view;
    world.Set("uLit", 1);
    // Opaque first, then the see-through ones far to near without writing depth.
    std::vector<const MeshDraw*> clear;
    for (const MeshDraw& m : frame.meshes) {
        // The mesh colour's alpha alone decides the group, whatever its texture holds. An alpha of
        // zero or less is dropped.
        if (m.color.a >= 1.0f) {
            DrawMesh(m, viewProjection);
        } else if (m.color.a > 0.0f) {
            clear.push_back(&m);
        }
    }
    // Outlines need the depths of all opaque meshes, and come before the see-through ones so that
    // those blend over them.
    if (frame.features.turretOutline) DrawOutlines(frame, viewProjection);
    auto depth = [&](const MeshDraw* m) {
        // Column 3 of the model matrix is the object's position, so the order goes by centres and
        // not by nearest points.
        return glm::distance(Vector3(m->model[3]), frame.camera.position);
    };
    std::sort(clear.begin(), clear.end(), [&](auto* a, auto* b) { return depth(a) > depth(b); });
    // The depth test stays on, so opaque objects still hide what follows, but see-through surfaces
    // do not cut each other off.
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
        // Scale applies first, then rotation, then the move, so a particle turns about its own
        // centre. Quads take the camera's rotation in place of their own to face the viewer.
        m.model = at * (cube ? glm::mat4_cast(p.rotation) : facing) * size;
        m.color = p.color;
        // Sparks glow on their own; cubes are solid bits and take the light.
        world.Set("uLit", cube ? 1 : 0);
        DrawMesh(m, viewProjection);
    }
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) {
    // Widened before multiplying so that large sizes do not overflow int. Four bytes a pixel makes
    // 2 x 3 pixels 24 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads whichever framebuffer is bound for reading, so the wanted one must be bound before the
    // call.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL hands rows back bottom-up.
    FlipRows(pixels, width, height);
    return pixels;
}

}  // namespace frontend
