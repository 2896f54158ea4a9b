/*
 * Builds camera views from a pose and lens values, without needing an engine camera. Both builders
 * share ViewOf and differ only in their projection.
 */
#include "render_frame.h"

#include <glm/gtc/matrix_transform.hpp>

namespace frontend {

namespace {

Matrix4 ViewOf(const Vector3& position, const Quaternion& rotation) {
    // The camera's own frame already looks down +z, so the view is just the inverse of its pose.
    Matrix4 pose = glm::translate(Matrix4{1.0f}, position) * glm::mat4_cast(rotation);
    return glm::inverse(pose);
}

}  // namespace

CameraView PerspectiveCamera(const Vector3& position, const Quaternion& rotation, float fovDegrees,
                             float aspect, float nearPlane, float farPlane) {
    CameraView c;
    c.position = position;
    c.rotation = rotation;
    c.view = ViewOf(position, rotation);
    // LH_NO means left-handed with depth mapped to -1..1, the OpenGL range; ViewOf adds no z flip,
    // so the handedness must stay as it is.
    c.projection = glm::perspectiveLH_NO(glm::radians(fovDegrees), aspect, nearPlane, farPlane);
    return c;
}

CameraView OrthographicCamera(const Vector3& position, const Quaternion& rotation, float halfHeight,
                              float aspect, float nearPlane, float farPlane) {
    CameraView c;
    c.position = position;
    c.rotation = rotation;
    c.view = ViewOf(position, rotation);
    // Half height 5 at aspect 1.6 gives half width 8, a view 16 by 10 units.
    float halfWidth = halfHeight * aspect;
    c.projection = glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearPlane, farPlane);
    return c;
}

}  // namespace frontend
