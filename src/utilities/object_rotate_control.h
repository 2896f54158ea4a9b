// Turns its transform by `_rotateValue` over `_rotateSpeed` seconds (a duration, despite the name) once or,
// with `_isLoop`, forever; set up when the component is created.
#pragma once

#include "platform/object/component.h"
#include "platform/object/math.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

class ObjectRotateControl : public engine::Behaviour {
public:
    void Awake() override;
    void OnDestroy() override;
    void Reflect(engine::FieldVisitor& f) override;

private:
    bool _isLoop = false;
    engine::Ease _rotateEaseType = engine::Ease::Linear;
    engine::Vector3 _rotateValue{0};
    float _rotateSpeed = 0;
    engine::Sequence _rotateSequence;
};
