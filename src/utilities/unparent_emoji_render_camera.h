// The render camera of an emoji picture inside a screen: while the screen shows, it leaves the UI hierarchy
// for the game controller's object (placed at `offset`) and its camera is on; when the screen hides, the
// camera goes off and the object stays where it went.
#pragma once

#include "platform/object/component.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/object/transform.h"
#include "ui/base_ui_behaviour.h"

class UnparentEmojiRenderCamera : public engine::Behaviour {
public:
    void Awake() override;
    void OnEnable() override;
    void Reflect(engine::FieldVisitor& f) override;

    engine::Vector3 offset{0};
    engine::Ref<engine::Transform> cam;

private:
    void UIBehaviour_OnShow();
    void UIBehaviour_OnHide();

    engine::Ref<Quenfel::UI::BaseUIBehaviour> uIBehaviour;
};
