// A curve of keyframes with Hermite tangents, the shape an interpolation follows over its time fraction.
// A plain value: copies are independent.
#pragma once

#include <vector>

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // The value at `time`; before the first key the first value, after the last the last. An empty curve is
    // 0.
    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return keys; }

private:
    std::vector<Keyframe> keys;  // sorted by time
};
