/*
 * Checks the math helpers against known directions and hand-computed values. Rotations are mostly
 * compared by turning a vector and looking at where it lands, within a tolerance, instead of
 * comparing quaternions or angle triples. The rest pins down the edges of the scalar and vector
 * helpers, such as zero vectors, overshooting steps and angles that wrap.
 */
#include <gtest/gtest.h>

#include "platform/object/math.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAnglesFollowTheLeftHandedAxes) {
    ExpectNear(math::Euler(0, 90, 0) * math::kForward, math::kRight);   // yaw right
    ExpectNear(math::Euler(90, 0, 0) * math::kForward, math::kDown);    // pitch down
    ExpectNear(math::Euler(0, 0, 90) * math::kRight, math::kUp);        // roll
    // z first, then x, then y.
    const Quaternion q = math::Euler(30, 60, 45);
    // Quaternion products apply from right to left, so the roll about forward comes first and the
    // yaw about up last.
    const Quaternion manual =
        math::AngleAxis(60, math::kUp) * math::AngleAxis(30, math::kRight) * math::AngleAxis(45, math::kForward);
    ExpectNear(q * Vector3(1, 2, 3), manual * Vector3(1, 2, 3));
}

TEST(MathTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 5}, {0, 270, 0}, {80, 190, 300}};
    for (const Vector3& e : cases) {
        const Vector3 back = math::EulerAngles(math::Euler(e));
        // Different angle triples can describe one rotation, so the turned vectors are compared,
        // not the angles.
        ExpectNear(math::Euler(back) * Vector3(1, 2, 3), math::Euler(e) * Vector3(1, 2, 3));
    }
    ExpectNear(math::EulerAngles(math::Euler(10, 20, 30)), {10, 20, 30}, 1e-3f);
}

TEST(MathTest, LookRotationPointsForwardWithUpKept) {
    const Quaternion q = math::LookRotation({1, 0, 1});
    ExpectNear(q * math::kForward, glm::normalize(Vector3(1, 0, 1)));
    ExpectNear(q * math::kUp, math::kUp);
    ExpectNear(math::LookRotation({0, 0, 0}) * math::kForward, math::kForward);  // no direction: identity
    ExpectNear(math::LookRotation({0, 1, 0}) * math::kForward, math::kUp);       // parallel to up: still valid
}

TEST(MathTest, HelpersBehaveAtTheirEdges) {
    ExpectNear(math::MoveTowards(Vector3(0), Vector3(10, 0, 0), 3), {3, 0, 0});
    ExpectNear(math::MoveTowards(Vector3(0), Vector3(1, 0, 0), 3), {1, 0, 0});  // never overshoots
    // The target lies below the start: a step of 3 from 5 would pass 4, so it stops there.
    EXPECT_FLOAT_EQ(math::MoveTowards(5.0f, 4.0f, 3.0f), 4.0f);
    ExpectNear(math::NormalizeSafe(Vector3(0)), Vector3(0));
    ExpectNear(math::NormalizeSafe(Vector3(0, 0, 5)), math::kForward);
    EXPECT_FLOAT_EQ(math::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(math::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(math::Distance(Vector3(1, 2, 3), Vector3(4, 6, 3)), 5.0f);
    // Goes through the wrap at 360: the answer is 20, not -340.
    EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(math::PingPong(1.5f, 1.0f), 0.5f);
    EXPECT_NEAR(math::Angle(Vector2(1, 0), Vector2(0, 1)), 90.0f, 1e-4f);
}

}  // namespace
