// Keeps the designed width of the level in view on any screen shape: on a screen narrower than designed the
// camera's vertical view (or orthographic size) grows until exactly the designed width shows. `widthOrHeight`
// blends towards keeping the designed height instead.
#pragma once

#include "platform/object/component.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/render/camera.h"

class CameraConstantWidth : public engine::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void Reflect(engine::FieldVisitor& f) override;

    // The vertical field of view (degrees) that shows `hFovInDeg` across on a screen of `aspectRatio`
    // (width / height); also turns a vertical view into a horizontal one when given 1 / aspect.
    static float CalcVerticalFov(float hFovInDeg, float aspectRatio);

    engine::Vector2 defaultResolution{1080, 1920};
    float widthOrHeight = 0;  // 0..1

private:
    engine::Ref<engine::Camera> cam;
    float initialSize = 0;
    float targetAspect = 0;
    float initialFov = 0;
    float horizontalFov = 120;
};
