// A camera: where the playfield is seen from (perspective or orthographic), its frustum for the visibility
// pass, and conversions between world points and screen pixels. The main camera is the first enabled camera
// tagged "MainCamera".
#pragma once

#include <array>

#include "platform/object/component.h"
#include "platform/object/math.h"
#include "platform/render/mesh.h"

namespace engine {

class RenderWorld;

// Six planes (normal, offset) facing inwards: a point p is inside a plane when dot(normal, p) + offset >= 0.
struct Frustum {
    std::array<Vector4, 6> planes{};
    // True when the box touches or crosses the inside of every plane (a touching box counts as seen).
    bool Intersects(const Bounds& box) const;
    bool Contains(const Vector3& p) const;
};

struct ScreenRay {
    Vector3 origin{0};
    Vector3 direction{0, 0, 1};  // unit length
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
TG_ENUM_NAMES(CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")

class Camera : public Behaviour {
public:
    Camera();
    ~Camera() override;

    // The first enabled camera tagged "MainCamera" on an active object, in creation order; nullptr if none.
    static Camera* Main();

    bool orthographic = false;
    float fieldOfView = 60;      // vertical, degrees
    float orthographicSize = 5;  // half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;  // drawing order: lower first
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    // Width over height: the screen's, unless set (0 means follow the screen).
    float Aspect() const;
    void SetAspect(float a) { aspectOverride = a; }
    void ResetAspect() { aspectOverride = 0; }

    Frustum WorldFrustum() const;
    Matrix4 ViewMatrix() const;
    Matrix4 ProjectionMatrix() const;
    // Pixels, origin bottom-left; z is the distance in front of the camera along its forward axis.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // `screen.z` is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    ScreenRay ScreenPointToRay(const Vector2& screen) const;

    void Reflect(FieldVisitor& f) override;

private:
    friend class RenderWorld;
    float aspectOverride = 0;
    RenderWorld* home = nullptr;
};

}  // namespace engine
