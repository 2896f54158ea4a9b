// The directional light's shadow map: a depth texture drawn from the light over the part of the world the
// camera sees (up to a distance), sampled by the lit program once (hard) or 5 x 5 times (soft). Needs a
// current GL context for its whole life.
#pragma once

#include <functional>
#include <string>

#include "gl_api.h"
#include "gl_program.h"
#include "render_frame.h"

namespace frontend {

class GlShadowPass {
public:
    static constexpr int kSize = 2048;
    // How far ahead of the camera shadows reach, in world units.
    static constexpr float kReach = 90.0f;

    GlShadowPass() = default;
    ~GlShadowPass();
    GlShadowPass(const GlShadowPass&) = delete;
    GlShadowPass& operator=(const GlShadowPass&) = delete;

    bool Create(std::string& error);
    // Draws every shadow caster of `frame` from the light; `drawShape` draws one primitive's triangles.
    // Leaves the framebuffer unbound. Returns the light's view-projection (world to the map's clip space).
    Matrix4 Render(const RenderFrame& frame, const std::function<void(Primitive)>& drawShape);
    GLuint DepthTexture() const { return depth; }

    // The light's view-projection that holds what `camera` sees up to kReach, plus what lies towards the
    // light from there (the casters of those shadows).
    static Matrix4 LightViewProjection(const CameraView& camera, const Vector3& lightDirection);

private:
    GlProgram program;
    GLuint fbo = 0;
    GLuint depth = 0;
};

}  // namespace frontend
