/*
 * Translates eases to and from their names and computes the back, elastic and bounce curves that
 * EvaluateEase passes on. The name lookups share one table indexed by the enum's value.
 * EvaluateEase answers t <= 0 and t >= 1 itself, so the curves here need not hit 0 and 1 exactly.
 * In each curve function the default branch is the in-out variant.
 */
#include "platform/tween/ease.h"

#include <array>

namespace engine {

namespace {

// Must follow the order of Ease. A missing entry would still compile, leaving an empty view at the
// end whose data() is null.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Unset",        "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",
    "InOutQuad",    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart",
    "InQuint",      "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",
    "OutCirc",      "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic",
    "InOutElastic", "InBounce",  "OutBounce",  "InOutBounce",
};

constexpr float kPi = 3.14159265358979f;

// Four parabolas of equal steepness; each branch shifts t to the middle of its arc and lifts the
// result. For t = 0.5 the second applies: t becomes about -0.0455, giving 0.0156 + 0.75 = 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

std::string_view EaseName(Ease ease) {
    auto i = static_cast<size_t>(ease);
    // A value cast from outside the enum yields an empty view instead of reading past the table.
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::span<const char* const> EnumNamesOf(const Ease*) {
    // Built once and kept for the program's life, so the returned span stays valid. The pointer
    // parameter only selects the overload and is not read.
    static const auto names = [] {
        std::array<const char*, kEaseCount> out{};
        for (size_t i = 0; i < kEaseCount; ++i) out[i] = kNames[i].data();  // literals: zero-terminated
        return out;
    }();
    return names;
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        // Exact and case-sensitive; "Unset" is a valid name and gives Ease::Unset.
        if (kNames[i] == name) return static_cast<Ease>(i);
    }
    return std::nullopt;
}

namespace ease_detail {

// Overshoot 1.70158: the classic 10% back swing.
float Back(Ease ease, float t) {
    constexpr float c1 = 1.70158f;
    constexpr float c2 = c1 * 1.525f;
    constexpr float c3 = c1 + 1.0f;
    switch (ease) {
        case Ease::InBack:
            // Dips below the start before rising: at t = 0.5 it is 0.338 - 0.425, about -0.088.
            // OutBack mirrors this and reaches about 1.088 there.
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        default: {
            if (t < 0.5f) return (4.0f * t * t * ((c2 + 1.0f) * 2.0f * t - c2)) * 0.5f;
            // The halves meet at t = 0.5: u is -1, so this gives (-1 + 2) * 0.5 = 0.5, as the
            // first half does.
            float u = 2.0f * t - 2.0f;
            return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) * 0.5f;
        }
    }
}

// Period 0.3 of the unit duration (0.45 for in-out), amplitude 1.
float Elastic(Ease ease, float t) {
    constexpr float c4 = 2.0f * kPi / 3.0f;
    constexpr float c5 = 2.0f * kPi / 4.5f;
    switch (ease) {
        case Ease::InElastic:
            // The phase offset makes the sine -1 at t = 1, so the curve arrives at 1.
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
        default:
            if (t < 0.5f)
                return -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) * 0.5f;
            return std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5) * 0.5f + 1.0f;
    }
}

float Bounce(Ease ease, float t) {
    switch (ease) {
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        default:
            // Each half runs a full bounce at double speed and half height: t = 0.25 gives (1 -
            // OutBounce(0.5)) * 0.5, about 0.117.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
    }
}

}  // namespace ease_detail
}  // namespace engine
