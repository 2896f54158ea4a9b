/*
 * Passes pointer events on as game events and computes a drag delta on request. The event path
 * raises touch, release and drag to subscribers, but only while a main camera can be found. The
 * polled path in GetNormalizedDragInput is independent of it: it reads the mouse state directly
 * and keeps its own positions between calls. Both divide pixels by the current screen size.
 */
#include "input/input_system.h"

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/render/camera.h"

TG_REGISTER_COMPONENT(InputSystem);

namespace {

engine::Vector2 ScreenSize() {
    engine::Engine& e = engine::Engine::Current();
    return {static_cast<float>(e.ScreenWidth()), static_cast<float>(e.ScreenHeight())};
}

}  // namespace

void InputSystem::Reflect(engine::FieldVisitor& f) {
    f.Field("isMultitouchEnabled", isMultitouchEnabled);
}

void InputSystem::Awake() {
    SceneSingleton<InputSystem>::Awake();
    mainCamera = engine::Camera::Main();
}

void InputSystem::Start() {
    engine::Input::Get().SetMultiTouchEnabled(isMultitouchEnabled);
}

// Looks the camera up again whenever the stored reference is empty, so a camera that appears after
// Awake, or replaces a destroyed one, is picked up.
engine::Camera* InputSystem::MainCamera() {
    if (!mainCamera) mainCamera = engine::Camera::Main();
    return mainCamera.Get();
}

void InputSystem::OnPointerDown(engine::PointerEventData&) {
    if (IsCameraIncluded()) OnTouch.Raise();
}

void InputSystem::OnPointerUp(engine::PointerEventData&) {
    if (IsCameraIncluded()) OnRelease.Raise();
}

void InputSystem::OnDrag(engine::PointerEventData& e) {
    if (!IsCameraIncluded() || OnDragAction.Count() == 0) return;
    const engine::Vector2 screen = ScreenSize();
    // Each axis is divided by its own size: 192 pixels across a 1920-wide screen give x = 0.1.
    OnDragAction.Raise({e.delta.x / screen.x, e.delta.y / screen.y});
}

engine::Vector2 InputSystem::GetNormalizedDragInput() {
    const engine::Input& input = engine::Input::Get();
    const engine::Vector2 pointer = input.MousePosition();
    if (input.GetMouseButtonDown(0)) {
        // The press only sets the starting point, so a pointer that lands far from the last touch
        // makes no jump.
        previousMousePosition = {pointer.x, pointer.y, 0};
    } else if (input.GetMouseButton(0)) {
        currentMousePosition = {pointer.x, pointer.y, 0};
        deltaMousePosition = currentMousePosition - previousMousePosition;
        previousMousePosition = currentMousePosition;
    } else if (input.GetMouseButtonUp(0)) {
        // Clears the delta as well; otherwise polls after the release would go on returning the
        // last movement.
        previousMousePosition = currentMousePosition = deltaMousePosition = engine::Vector3{0};
    }
    const engine::Vector2 screen = ScreenSize();
    return {deltaMousePosition.x / screen.x, deltaMousePosition.y / screen.y};
}
