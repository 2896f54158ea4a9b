#include "ui/bernoulli_lemniscate.h"

#include <cmath>

namespace Quenfel::UI {

std::vector<engine::Vector2> BernoulliLemniscate::GeneratePoint(const engine::Vector3& center,
                                                                float distanceFromFocusToCenter) {
    const float a = distanceFromFocusToCenter * std::sqrt(2.0f);
    std::vector<engine::Vector2> points;
    // The step is added in single precision, which is what makes the count 63.
    for (float t = 0; t < maxRotateAngle; t += accuracy) {
        const float sin = std::sin(t);
        const float cos = std::cos(t);
        const float denominator = 1 + sin * sin;
        points.emplace_back(center.x + a * cos / denominator, center.y + a * sin * cos / denominator);
    }
    return points;
}

}  // namespace Quenfel::UI
