#include "utilities/object_rotate_control.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"

TG_REGISTER_COMPONENT(ObjectRotateControl);

void ObjectRotateControl::Reflect(engine::FieldVisitor& f) {
    f.Field("_isLoop", _isLoop);
    f.Field("_rotateEaseType", _rotateEaseType);
    f.Field("_rotateValue", _rotateValue);
    f.Field("_rotateSpeed", _rotateSpeed);
}

void ObjectRotateControl::Awake() {
    _rotateSequence = engine::Tween::Sequence();
    // A relative turn of any size, which adds up with whatever else turns the transform.
    _rotateSequence.Append(
        engine::Tween::BlendableRotateBy(GetTransform(), _rotateValue, _rotateSpeed).SetEase(_rotateEaseType));
    if (_isLoop) _rotateSequence.SetLoops(-1, engine::LoopType::Restart);
}

// The tweens of a destroyed component's transform go with it.
void ObjectRotateControl::OnDestroy() { _rotateSequence.Kill(); }
