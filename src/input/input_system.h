// Turns the UI event system's pointer events on a full-screen element of the main scene into the game's
// touch, release and drag events, and offers a polled drag delta in screen fractions.
#pragma once

#include "core/scene_singleton.h"
#include "platform/object/event.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/ui/pointer_event_data.h"

namespace engine {
class Camera;
}

class InputSystem : public SceneSingleton<InputSystem>,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IDragHandler {
public:
    engine::Event<> OnTouch;
    engine::Event<> OnRelease;
    // Movement since the previous drag event as a fraction of the screen size.
    engine::Event<engine::Vector2> OnDragAction;

    void Awake() override;
    void Start() override;
    void Reflect(engine::FieldVisitor& f) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;

    // Meant once per frame: the primary pointer's movement since the last poll, in screen fractions (a drag
    // across the full width gives x = 1; right and up are positive).
    engine::Vector2 GetNormalizedDragInput();

    bool isMultitouchEnabled = true;

private:
    engine::Camera* MainCamera();
    bool IsCameraIncluded() { return MainCamera() != nullptr; }

    engine::Ref<engine::Camera> mainCamera;
    engine::Vector3 previousMousePosition{0};
    engine::Vector3 currentMousePosition{0};
    engine::Vector3 deltaMousePosition{0};
};
