/*
 * Turns a touch and the release that follows it into one swipe report. While enabled, the
 * component listens to the input system: OnTouch stores the start position, OnRelease stores the
 * end and has the movement classified, and SendSwipe raises the result with both positions. A tap
 * or an unmatched movement is reported too, with direction None, so subscribers have to check for
 * it.
 */
#include "input/swipe_system.h"

#include <glm/geometric.hpp>

#include "input/input_system.h"
#include "platform/input/input.h"
#include "platform/object/component_registry.h"

TG_REGISTER_COMPONENT(SwipeSystem);

namespace {
constexpr float kDirectionThreshold = 0.906f;
// The order directions are tried in; it differs from the table's order.
constexpr std::array<SwipeDirection, 8> kTestOrder{
    SwipeDirection::Up,      SwipeDirection::Down,   SwipeDirection::Left,     SwipeDirection::Right,
    SwipeDirection::UpRight, SwipeDirection::UpLeft, SwipeDirection::DownLeft, SwipeDirection::DownRight};
}  // namespace

const std::array<std::pair<SwipeDirection, engine::Vector2>, 8>& SwipeSystem::GetCardinalDirections() {
    static const std::array<std::pair<SwipeDirection, engine::Vector2>, 8> table{{
        {SwipeDirection::Up, {0, 1}},
        {SwipeDirection::Down, {0, -1}},
        {SwipeDirection::Right, {1, 0}},
        {SwipeDirection::Left, {-1, 0}},
        {SwipeDirection::UpRight, {1, 1}},
        {SwipeDirection::UpLeft, {-1, 1}},
        {SwipeDirection::DownRight, {1, -1}},
        {SwipeDirection::DownLeft, {-1, -1}},
    }};
    return table;
}

SwipeDirection SwipeSystem::FindSwipeDirection(engine::Vector2 movement) {
    const float length = glm::length(movement);
    // A movement of almost no length becomes the zero vector instead of being divided by nearly 0.
    // All its dot products are then 0, so the result is None.
    const engine::Vector2 v = length > 0.00001f ? movement / length : engine::Vector2{0};
    // The first candidate above the threshold wins, so the order matters. The diagonal references
    // are not unit length and can score up to about 1.41. Movement (30, 40) becomes (0.6, 0.8): Up
    // scores 0.8 and Right 0.6, both too low, then UpRight scores 1.4 and is returned. A steep
    // (0.28, 0.96) would also pass for UpRight with 1.24, but Up is tried earlier and takes it
    // with 0.96.
    for (SwipeDirection candidate : kTestOrder) {
        for (const auto& [direction, reference] : GetCardinalDirections()) {
            if (direction == candidate && glm::dot(reference, v) > kDirectionThreshold) return direction;
        }
    }
    return SwipeDirection::None;
}

void SwipeSystem::OnEnable() {
    InputSystem* input = InputSystem::Instance();
    // Remembered so that OnDisable unsubscribes from this same object, even if the singleton has
    // changed meanwhile. With no input system at this moment, nothing is subscribed until the next
    // enable.
    subscribedTo = input;
    if (input == nullptr) return;
    input->OnTouch.Subscribe(this, &SwipeSystem::OnTouch);
    input->OnRelease.Subscribe(this, &SwipeSystem::OnRelease);
}

void SwipeSystem::OnDisable() {
    // The one subscribed to; it may already be gone when the whole scene goes.
    InputSystem* input = subscribedTo.Get();
    subscribedTo.Reset();
    if (input == nullptr) return;
    input->OnTouch.Unsubscribe(this, &SwipeSystem::OnTouch);
    input->OnRelease.Unsubscribe(this, &SwipeSystem::OnRelease);
}

void SwipeSystem::OnTouch() {
    const engine::Vector2 p = engine::Input::Get().MousePosition();
    startTouchPosition = {p.x, p.y, 0};
}

void SwipeSystem::OnRelease() {
    const engine::Vector2 p = engine::Input::Get().MousePosition();
    endTouchPosition = {p.x, p.y, 0};
    DetectSwipe();
}

void SwipeSystem::DetectSwipe() {
    // End minus start, so with the origin at the bottom left a positive y means an upward swipe.
    SendSwipe(FindSwipeDirection(
        {endTouchPosition.x - startTouchPosition.x, endTouchPosition.y - startTouchPosition.y}));
}

void SwipeSystem::SendSwipe(SwipeDirection direction) {
    if (OnSwipe.Count() == 0) return;
    OnSwipe.Raise(
        {{startTouchPosition.x, startTouchPosition.y}, {endTouchPosition.x, endTouchPosition.y}, direction});
}
