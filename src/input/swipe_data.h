// One swipe, from the touch to the release, as the swipe system reports it. Pixels, origin bottom-left.
#pragma once

#include "platform/object/field_visitor.h"
#include "platform/object/math.h"

enum class SwipeDirection {
    None = 0,
    Up = 1,
    Down = 2,
    Left = 3,
    Right = 4,
    UpRight = 5,
    UpLeft = 6,
    DownRight = 7,
    DownLeft = 8
};
TG_ENUM_NAMES(SwipeDirection, "None", "Up", "Down", "Left", "Right", "UpRight", "UpLeft", "DownRight",
              "DownLeft")

struct SwipeData {
    engine::Vector2 StartPosition{0};
    engine::Vector2 EndPosition{0};
    SwipeDirection Direction = SwipeDirection::None;
};
