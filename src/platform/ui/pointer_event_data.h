// What a UI pointer event carries, and the handler interfaces a component implements to receive one.
// The event system calls the nearest active and enabled handler on the hit object or its parents.
#pragma once

#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0};       // pixels, origin bottom-left
    Vector2 delta{0};          // pixels moved since the previous drag event (since the press for the first)
    Vector2 pressPosition{0};  // where the pointer went down
    Ref<SceneObject> pointerPress;           // the object that received the press
    Ref<SceneObject> pointerDrag;            // the object that receives the drag
    Ref<SceneObject> pointerCurrentRaycast;  // front-most hit under the pointer now; none off every graphic
    bool dragging = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Keyboard focus: the selected object gets these when selection moves to or from it.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// The first active and enabled behaviour implementing H on `o`, or nullptr. Both questions go by the
// component type tables: a press asks them of every object from the hit up to its root, several times over.
template <typename H>
H* FindHandlerOn(const SceneObject& o) {
    for (const auto& c : o.Components()) {
        auto* b = SceneObject::As<Behaviour>(c.get());
        if (b == nullptr || b->IsDestroyed() || !b->IsActiveAndEnabled()) continue;
        if (auto* h = SceneObject::As<H>(c.get())) return h;
    }
    return nullptr;
}

// The nearest object at or above `o` with a handler H, or nullptr.
template <typename H>
SceneObject* FindHandlerObject(SceneObject* o) {
    for (Transform* t = o != nullptr ? &o->GetTransform() : nullptr; t != nullptr; t = t->Parent()) {
        if (FindHandlerOn<H>(t->GetSceneObject()) != nullptr) return &t->GetSceneObject();
    }
    return nullptr;
}

}  // namespace engine
