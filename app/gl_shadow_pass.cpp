/*
 * Keeps one depth-only framebuffer and fills it with the scene as the light sees it.
 * LightViewProjection is plain maths without GL calls: it fits an orthographic box around the
 * camera's frustum, cut off at kReach. Render draws the opaque casters through that box and hands
 * the same matrix back, so that a lookup in the map uses exactly the transform it was drawn with.
 * Create has to succeed before Render, which binds the framebuffer and program made there.
 */
#include "gl_shadow_pass.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

namespace frontend {

namespace {

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

const char* kDepthFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// Casters this far towards the light from the seen region still throw their shadow into it.
constexpr float kCasterMargin = 40.0f;

}  // namespace

GlShadowPass::~GlShadowPass() {
    if (fbo != 0) glDeleteFramebuffers(1, &fbo);
    if (depth != 0) glDeleteTextures(1, &depth);
}

bool GlShadowPass::Create(std::string& error) {
    if (!program.Build(kDepthVertex, kDepthFragment, error)) return false;
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSize, kSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Depth compared by hand in the shader: nearest is what both GL and WebGL2 allow for depth textures.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    // There is no colour attachment, so drawing and reading colour are both switched off; desktop
    // GL can otherwise report the framebuffer as incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Unbound before the status is looked at, so a failed Create also leaves the default
    // framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "shadow map target incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

// `lightDirection` may have any length except zero, which cannot be normalized.
Matrix4 GlShadowPass::LightViewProjection(const CameraView& camera, const Vector3& lightDirection) {
    const Vector3 dir = glm::normalize(lightDirection);
    const Matrix4 inverse = glm::inverse(camera.projection * camera.view);
    const Vector3 forward = camera.rotation * Vector3{0, 0, 1};
    std::array<Vector3, 8> corners;
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of `i` picks the side in x and bit 1 the side in y: i = 2 is the corner (-1, 1).
        const float x = (i & 1) ? 1.0f : -1.0f;
        const float y = (i & 2) ? 1.0f : -1.0f;
        glm::vec4 nearCorner = inverse * glm::vec4(x, y, -1, 1);
        glm::vec4 farCorner = inverse * glm::vec4(x, y, 1, 1);
        const Vector3 a = Vector3(nearCorner) / nearCorner.w;
        const Vector3 b = Vector3(farCorner) / farCorner.w;
        // Cut the frustum's edge where it is kReach deep in front of the camera.
        const float da = glm::dot(a - camera.position, forward);
        const float db = glm::dot(b - camera.position, forward);
        // With the near end 1 deep and the far end 201 deep, t = (90 - 1) / 200 = 0.445. A far
        // plane closer than kReach clamps to 1 and keeps the whole edge.
        const float t = db - da > 1e-4f ? std::clamp((kReach - da) / (db - da), 0.0f, 1.0f) : 1.0f;
        corners[static_cast<size_t>(i)] = a;
        corners[static_cast<size_t>(i) + 4] = a + (b - a) * t;
    }
    Vector3 centre{0};
    for (const Vector3& c : corners)
        centre += c / 8.0f;
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light takes z instead of y.
    const Vector3 up = std::abs(dir.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    const Matrix4 view = glm::lookAtLH(centre - dir, centre, up);
    Vector3 lo{std::numeric_limits<float>::max()};
    Vector3 hi{-std::numeric_limits<float>::max()};
    for (const Vector3& c : corners) {
        const Vector3 p = Vector3(view * glm::vec4(c, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The light looks along +z, so a smaller z is nearer to it: lowering the near plane takes in
    // casters outside the seen region.
    return glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, lo.z - kCasterMargin, hi.z + 1.0f) * view;
}

Matrix4 GlShadowPass::Render(const RenderFrame& frame, const std::function<void(Primitive)>& drawShape) {
    const Matrix4 lightViewProjection = LightViewProjection(frame.camera, frame.light.direction);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, kSize, kSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Depth pushed back a little by slope, so a lit face does not shadow itself in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    program.Use();
    program.Set("uLightViewProjection", lightViewProjection);
    for (const MeshDraw& m : frame.meshes) {
        // The map stores only depth and cannot hold a partial shadow, so translucent meshes cast
        // none.
        if (!m.castsShadows || m.color.a < 1.0f) continue;
        program.Set("uModel", m.model);
        drawShape(m.shape);
    }
    // Offset would shift the depth of later passes too. The viewport stays at kSize, so the next
    // pass must set its own.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return lightViewProjection;
}

}  // namespace frontend
