// Turns each touch, from the finger going down to its release, into one swipe in one of eight directions
// (None only when it ended where it began). No minimum length, no time limit.
#pragma once

#include <array>
#include <utility>

#include "core/scene_singleton.h"
#include "input/swipe_data.h"
#include "platform/object/event.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"

class InputSystem;

class SwipeSystem : public SceneSingleton<SwipeSystem> {
public:
    engine::Event<SwipeData> OnSwipe;

    void OnEnable() override;
    void OnDisable() override;

    // The reference vectors in table order; the diagonals are deliberately not normalised.
    static const std::array<std::pair<SwipeDirection, engine::Vector2>, 8>& GetCardinalDirections();
    // The direction of a movement in pixels: within about 25 degrees of an axis that axis, else the diagonal
    // of its quadrant; None only for no movement.
    static SwipeDirection FindSwipeDirection(engine::Vector2 movement);

private:
    void OnTouch();
    void OnRelease();
    void DetectSwipe();
    void SendSwipe(SwipeDirection direction);

    engine::Vector3 startTouchPosition{0};
    engine::Vector3 endTouchPosition{0};
    engine::Ref<InputSystem> subscribedTo;
};
