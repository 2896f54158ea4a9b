/*
 * Compares the engine's float easing curves with double-precision formulas, then checks their end
 * values and their names. The table pairs each Ease with its formula, and the first test walks it
 * at points inside the range. The ends have a test of their own because some formulas miss them:
 * InExpo gives 2^-10, about 0.001, at x = 0, while the engine must return exactly 0. The other two
 * tests cast 0 to kEaseCount - 1 to Ease, so the enum's values must run without gaps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/tween/ease.h"

using namespace engine;

namespace {

// The published reference curves, written out in double precision independently of the engine's code.
double Bounce(double x) {
    // Four parabolas that meet at height 1 on the breakpoints 1/d, 2/d and 2.5/d. For x = 0.5 the
    // second one applies: u = 0.5 - 1.5/2.75 = -0.04545, n * u * u = 0.015625, and the result is
    // 0.765625.
    const double n = 7.5625, d = 2.75;
    if (x < 1 / d) return n * x * x;
    auto at = [n](double u, double add) { return n * u * u + add; };
    if (x < 2 / d) return at(x - 1.5 / d, 0.75);
    if (x < 2.5 / d) return at(x - 2.25 / d, 0.9375);
    return at(x - 2.625 / d, 0.984375);
}

struct Curve {
    Ease ease;
    std::function<double(double)> f;
};

const double pi = 3.14159265358979323846;
// c2 to c5 are computed from c1 and pi, so those two must be declared first.
const double c1 = 1.70158, c2 = c1 * 1.525, c3 = c1 + 1, c4 = 2 * pi / 3, c5 = 2 * pi / 4.5;

// Entries carry their own Ease, so their order is free, but a new curve needs an entry here or the
// count check fails. Unset has the same formula as OutQuad.
const Curve kCurves[] = {
    {Ease::Linear, [](double x) { return x; }},
    {Ease::InSine, [](double x) { return 1 - std::cos(x * pi / 2); }},
    {Ease::OutSine, [](double x) { return std::sin(x * pi / 2); }},
    {Ease::InOutSine, [](double x) { return -(std::cos(pi * x) - 1) / 2; }},
    {Ease::InQuad, [](double x) { return x * x; }},
    {Ease::OutQuad, [](double x) { return 1 - (1 - x) * (1 - x); }},
    {Ease::Unset, [](double x) { return 1 - (1 - x) * (1 - x); }},
    {Ease::InOutQuad, [](double x) { return x < 0.5 ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2) / 2; }},
    {Ease::InCubic, [](double x) { return x * x * x; }},
    {Ease::OutCubic, [](double x) { return 1 - std::pow(1 - x, 3); }},
    {Ease::InOutCubic, [](double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3) / 2; }},
    {Ease::InQuart, [](double x) { return std::pow(x, 4); }},
    {Ease::OutQuart, [](double x) { return 1 - std::pow(1 - x, 4); }},
    {Ease::InOutQuart,
     [](double x) { return x < 0.5 ? 8 * std::pow(x, 4) : 1 - std::pow(-2 * x + 2, 4) / 2; }},
    {Ease::InQuint, [](double x) { return std::pow(x, 5); }},
    {Ease::OutQuint, [](double x) { return 1 - std::pow(1 - x, 5); }},
    {Ease::InOutQuint,
     [](double x) { return x < 0.5 ? 16 * std::pow(x, 5) : 1 - std::pow(-2 * x + 2, 5) / 2; }},
    {Ease::InExpo, [](double x) { return std::pow(2, 10 * x - 10); }},
    {Ease::OutExpo, [](double x) { return 1 - std::pow(2, -10 * x); }},
    {Ease::InOutExpo,
     [](double x) { return x < 0.5 ? std::pow(2, 20 * x - 10) / 2 : (2 - std::pow(2, -20 * x + 10)) / 2; }},
    {Ease::InCirc, [](double x) { return 1 - std::sqrt(1 - x * x); }},
    {Ease::OutCirc, [](double x) { return std::sqrt(1 - std::pow(x - 1, 2)); }},
    {Ease::InOutCirc,
     [](double x) {
         // Each half is a half-size copy of the circle curve: x = 0.25 gives about 0.067 and x =
         // 0.75 gives 0.933, which add up to 1.
         return x < 0.5 ? (1 - std::sqrt(1 - std::pow(2 * x, 2))) / 2
                        : (std::sqrt(1 - std::pow(-2 * x + 2, 2)) + 1) / 2;
     }},
    {Ease::InBack, [](double x) { return c3 * x * x * x - c1 * x * x; }},
    {Ease::OutBack, [](double x) { return 1 + c3 * std::pow(x - 1, 3) + c1 * std::pow(x - 1, 2); }},
    {Ease::InOutBack,
     [](double x) {
         // Leaves the 0 to 1 range on purpose: about -0.1 at x = 0.25 and 1.1 at x = 0.75.
         // Clamping the result would break the curve.
         return x < 0.5 ? (std::pow(2 * x, 2) * ((c2 + 1) * 2 * x - c2)) / 2
                        : (std::pow(2 * x - 2, 2) * ((c2 + 1) * (x * 2 - 2) + c2) + 2) / 2;
     }},
    {Ease::InElastic, [](double x) { return -std::pow(2, 10 * x - 10) * std::sin((x * 10 - 10.75) * c4); }},
    {Ease::OutElastic, [](double x) { return std::pow(2, -10 * x) * std::sin((x * 10 - 0.75) * c4) + 1; }},
    {Ease::InOutElastic,
     [](double x) {
         // The halves meet at x = 0.5: the sine's argument is -1.125 * c5 = -pi/2, so both
         // branches give 0.5.
         return x < 0.5 ? -(std::pow(2, 20 * x - 10) * std::sin((20 * x - 11.125) * c5)) / 2
                        : (std::pow(2, -20 * x + 10) * std::sin((20 * x - 11.125) * c5)) / 2 + 1;
     }},
    {Ease::InBounce, [](double x) { return 1 - Bounce(1 - x); }},
    {Ease::OutBounce, [](double x) { return Bounce(x); }},
    {Ease::InOutBounce,
     [](double x) { return x < 0.5 ? (1 - Bounce(1 - 2 * x)) / 2 : (1 + Bounce(2 * x - 1)) / 2; }},
};

TEST(EaseTest, EveryCurveMatchesTheStandardFormulaInsideTheRange) {
    ASSERT_EQ(std::size(kCurves), static_cast<size_t>(kEaseCount)) << "a curve is missing from the table";
    for (const Curve& c : kCurves) {
        // These points are exact in float, so the cast adds no error; 0.5 itself takes the second
        // branch of the two-part formulas.
        for (double x : {0.25, 0.5, 0.75}) {
            EXPECT_NEAR(EvaluateEase(c.ease, static_cast<float>(x)), c.f(x), 1e-5)
                << EaseName(c.ease) << " at " << x;
        }
    }
}

TEST(EaseTest, EveryCurveIsExactlyZeroAndOneAtTheEnds) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f) << EaseName(e);
        // Input outside 0 to 1 is held at the nearer end, also for curves that overshoot in
        // between.
        EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f) << EaseName(e);
        EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f) << EaseName(e);
    }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreNone) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        // Must stop the test here, since the next line dereferences the optional.
        ASSERT_TRUE(EaseFromName(EaseName(e)).has_value()) << i;
        EXPECT_EQ(*EaseFromName(EaseName(e)), e);
    }
    EXPECT_EQ(EaseName(Ease::OutBounce), "OutBounce");
    // Matching is case-sensitive.
    EXPECT_FALSE(EaseFromName("outbounce").has_value());
    EXPECT_FALSE(EaseFromName("").has_value());
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

}  // namespace
