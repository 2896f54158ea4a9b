/*
 * Fits a camera to the current screen shape every frame. Awake finds the camera, Start records its
 * designed size, angles and aspect, and Update works from those records instead of its own last
 * result, so the view does not drift.
 */
#include "utilities/camera_constant_width.h"

#include <algorithm>
#include <cmath>

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"

TG_REGISTER_COMPONENT(CameraConstantWidth);

void CameraConstantWidth::Reflect(engine::FieldVisitor& f) {
    f.Field("defaultResolution", defaultResolution);
    f.Field("widthOrHeight", widthOrHeight);
}

// The tangent of the half angle scales with the view's extent: 90 degrees across at aspect 2 gives
// 2 * atan(1 / 2), about 53.13 degrees.
float CameraConstantWidth::CalcVerticalFov(float hFovInDeg, float aspectRatio) {
    const float hFovInRads = hFovInDeg * 0.017453292f;
    const float vFovInRads = 2 * std::atan(std::tan(hFovInRads / 2) / aspectRatio);
    return vFovInRads * 57.29578f;
}

void CameraConstantWidth::Awake() { cam = GetComponent<engine::Camera>(); }

void CameraConstantWidth::Start() {
    if (!cam) return;
    initialSize = cam->orthographicSize;
    targetAspect = defaultResolution.x / defaultResolution.y;
    initialFov = cam->fieldOfView;
    horizontalFov = CalcVerticalFov(initialFov, 1 / targetAspect);
}

void CameraConstantWidth::Update() {
    // A designed shape of no width or height has no aspect to keep.
    if (!cam || !std::isfinite(targetAspect) || targetAspect <= 0) return;
    const float a = cam->Aspect();
    if (!std::isfinite(a) || a <= 0) return;
    const float t = std::clamp(widthOrHeight, 0.0f, 1.0f);
    if (cam->orthographic) {
        // With size 5 and a designed aspect of 0.5625, a screen of 0.45 gives 5 * 1.25 = 6.25; t =
        // 1 brings it back to 5.
        const float constantWidthSize = initialSize * (targetAspect / a);
        cam->orthographicSize = constantWidthSize + t * (initialSize - constantWidthSize);
    } else {
        const float constantWidthFov = CalcVerticalFov(horizontalFov, a);
        cam->fieldOfView = constantWidthFov + t * (initialFov - constantWidthFov);
    }
}
