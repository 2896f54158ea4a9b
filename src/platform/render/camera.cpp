/*
 * Turns a camera's transform and lens settings into view planes, matrices and conversions between
 * world and pixels. Nothing is cached: each call reads the transform, the settings and, through
 * Aspect, the screen size afresh, so a change shows at the next call. Frustum and projection are
 * derived separately from the same settings and have to be changed together, or culling and
 * drawing would disagree. Construction enters the camera in the current engine's render world, and
 * destruction takes it out again.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/render/render_world.h"

namespace engine {

TG_REGISTER_COMPONENT(Camera);

// Compares the centre's signed distance with the box's reach along the plane normal: distance -1
// and reach 1.5 give 0.5, so the box is kept. Both scale with the normal's length, so normals need
// not be unit length. A box outside near a frustum edge can still pass, so true means possibly
// visible.
bool Frustum::Intersects(const Bounds& box) const {
    // No early exit: boxes scattered around the view make that branch unpredictable, and six planes are
    // cheaper to finish than a mispredict.
    bool inside = true;
    for (const Vector4& p : planes) {
        const float dist = p.x * box.center.x + p.y * box.center.y + p.z * box.center.z + p.w;
        const float radius =
            std::abs(p.x) * box.extents.x + std::abs(p.y) * box.extents.y + std::abs(p.z) * box.extents.z;
        inside &= dist + radius >= 0;
    }
    return inside;
}

bool Frustum::Contains(const Vector3& point) const {
    for (const Vector4& p : planes) {
        if (glm::dot(Vector3(p), point) + p.w < 0) return false;
    }
    return true;
}

Camera::Camera() {
    if (Engine* e = Engine::TryCurrent()) e->Render().AddCamera(*this);
}

Camera::~Camera() {
    // Leaves through home, not the current engine, which may be a different one or none by now.
    if (home != nullptr) home->RemoveCamera(*this);
}

Camera* Camera::Main() {
    return Engine::Current().Render().MainCamera();
}

float Camera::Aspect() const {
    if (aspectOverride > 0) return aspectOverride;
    const Engine* e = Engine::TryCurrent();
    // Without an engine or a screen height the view counts as square, which also avoids dividing
    // by zero.
    if (e == nullptr || e->ScreenHeight() <= 0) return 1;
    return static_cast<float>(e->ScreenWidth()) / static_cast<float>(e->ScreenHeight());
}

// A positive offset moves the plane back against its normal and so widens the inside; a unit
// normal makes it a distance in world units.
static Vector4 PlaneThrough(const Vector3& normal, const Vector3& point, float offset = 0) {
    return {normal, -glm::dot(normal, point) + offset};
}

Frustum Camera::WorldFrustum() const {
    const Transform& t = GetTransform();
    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    const Vector3 f = q * math::kForward, r = q * math::kRight, u = q * math::kUp;
    Frustum out;
    // Looking along +z from the origin with near 0.3 and far 1000, these two keep z - 0.3 >= 0 and
    // 1000 - z >= 0.
    out.planes[0] = PlaneThrough(f, p, -nearClipPlane);
    out.planes[1] = PlaneThrough(-f, p, farClipPlane);
    const float aspect = Aspect();
    if (orthographic) {
        const float hh = orthographicSize, hw = orthographicSize * aspect;
        out.planes[2] = PlaneThrough(r, p, hw);
        out.planes[3] = PlaneThrough(-r, p, hw);
        out.planes[4] = PlaneThrough(u, p, hh);
        out.planes[5] = PlaneThrough(-u, p, hh);
    } else {
        // Side planes pass through the eye; their normals lean forward by the half-angle's tangent.
        const float tv = std::tan(fieldOfView * 0.5f * math::kDeg2Rad), th = tv * aspect;
        // With a 60 degree field of view tv is about 0.577, so the plane built from u keeps points
        // whose height is at least -0.577 times their depth.
        out.planes[2] = PlaneThrough(r + f * th, p);
        out.planes[3] = PlaneThrough(-r + f * th, p);
        out.planes[4] = PlaneThrough(u + f * tv, p);
        out.planes[5] = PlaneThrough(-u + f * tv, p);
    }
    return out;
}

Matrix4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    // Scale is left at one so that a scaled camera object does not stretch the view.
    return glm::inverse(math::TRS(t.Position(), t.Rotation(), Vector3{1}));
}

Matrix4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic) {
        const float hh = orthographicSize, hw = orthographicSize * aspect;
        return glm::orthoLH_NO(-hw, hw, -hh, hh, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * math::kDeg2Rad, aspect, nearClipPlane, farClipPlane);
}

static Vector2 ScreenSize() {
    const Engine& e = Engine::Current();
    return {static_cast<float>(e.ScreenWidth()), static_cast<float>(e.ScreenHeight())};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 view = ViewMatrix() * Vector4(world, 1);
    const Vector4 clip = ProjectionMatrix() * view;
    // In perspective w is the depth, so a point level with the eye would divide by zero. Points
    // behind the camera do get through, mirrored and with negative z, so check z before using x
    // and y.
    if (std::abs(clip.w) < math::kEpsilon) return {0, 0, view.z};
    const Vector2 ndc = Vector2(clip) / clip.w;
    const Vector2 size = ScreenSize();
    return {(ndc.x + 1) * 0.5f * size.x, (ndc.y + 1) * 0.5f * size.y, view.z};
}

// Undoes WorldToScreenPoint: on a screen 800 wide, x 600 becomes 0.5, which is then scaled by half
// the view's width at depth screen.z.
Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const Vector2 size = ScreenSize();
    const Vector2 ndc{screen.x / size.x * 2 - 1, screen.y / size.y * 2 - 1};
    const float aspect = Aspect();
    Vector3 local;
    if (orthographic) {
        local = {ndc.x * orthographicSize * aspect, ndc.y * orthographicSize, screen.z};
    } else {
        const float tv = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
        local = {ndc.x * tv * aspect * screen.z, ndc.y * tv * screen.z, screen.z};
    }
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

ScreenRay Camera::ScreenPointToRay(const Vector2& screen) const {
    const Vector3 onNear = ScreenToWorldPoint({screen, nearClipPlane});
    ScreenRay ray;
    ray.origin = onNear;
    // Orthographic rays are all parallel; perspective rays fan out from the eye, so the near
    // distance must not be zero or the two points coincide.
    ray.direction =
        orthographic ? GetTransform().Forward() : math::NormalizeSafe(onNear - GetTransform().Position());
    return ray;
}

void Camera::Reflect(FieldVisitor& f) {
    f.Field("orthographic", orthographic);
    f.Field("fieldOfView", fieldOfView);
    f.Field("orthographicSize", orthographicSize);
    f.Field("nearClipPlane", nearClipPlane);
    f.Field("farClipPlane", farClipPlane);
    f.Field("depth", depth);
    f.Field("clearFlags", clearFlags);
    f.Field("backgroundColor", backgroundColor);
}

}  // namespace engine
