// Base of every UI element that is shown and hidden as a whole: one content object switched on and off,
// start-up when the game controller reports its init, and the OnShow / OnHide events. Lives on a scene object.
#pragma once

#include "platform/object/component.h"
#include "platform/object/event.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"

namespace Quenfel::UI {

class BaseUIBehaviour : public engine::Behaviour {
public:
    engine::Event<> OnShow;
    engine::Event<> OnHide;

    // Subscribes Init to the game controller's OnInitCompleted; an element that first runs after that
    // event never initialises.
    void Start() override;
    void Reflect(engine::FieldVisitor& f) override;

    virtual void Show();
    virtual void Hide();
    virtual void HideInstant();

    bool hideOnInit = false;
    // Usually a child of the element's own object, so the element itself stays active; none: nothing is
    // switched, the events are still raised.
    engine::Ref<engine::SceneObject> content;

protected:
    virtual void Init();
};

}  // namespace Quenfel::UI
