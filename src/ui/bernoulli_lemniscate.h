// The figure eight the drag hint follows: points of Bernoulli's lemniscate around a centre.
#pragma once

#include <vector>

#include "platform/object/math.h"

namespace Quenfel::UI {

class BernoulliLemniscate {
public:
    // End of the parameter range (radians) and its step.
    static constexpr float maxRotateAngle = 6.21f;
    static constexpr float accuracy = 0.1f;

    // 63 points with focal distance `distanceFromFocusToCenter`, starting at the right tip and stopping just
    // short of closing the curve; the z of `center` is not used.
    static std::vector<engine::Vector2> GeneratePoint(const engine::Vector3& center,
                                                      float distanceFromFocusToCenter);
};

}  // namespace Quenfel::UI
