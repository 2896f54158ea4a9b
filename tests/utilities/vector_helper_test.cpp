/*
 * Checks the vector helpers in two ways: distances, ranges and directions against hand-worked
 * values, and random points by drawing many and testing the bounds they must keep.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/engine_fixture.h"
#include "utilities/vector_helper.h"

using engine::Vector2;
using engine::Vector3;

namespace {

using VectorHelperTest = EngineTest;

// 3, 4 and 0 apart give 9 + 16 = 25, with no root taken. The range test is strict, so a distance
// of exactly 5 is outside a range of 5, and Direction keeps its full length.
TEST_F(VectorHelperTest, DistancesAndDirections) {
    EXPECT_FLOAT_EQ(VectorHelper::SqrDistance(Vector3{1, 2, 3}, Vector3{4, 6, 3}), 25);
    EXPECT_FLOAT_EQ(VectorHelper::SqrDistance(Vector2{0, 0}, Vector2{3, 4}), 25);
    EXPECT_TRUE(VectorHelper::InRange(Vector3{0}, Vector3{0, 0, 4.9f}, 5));
    EXPECT_FALSE(VectorHelper::InRange(Vector3{0}, Vector3{0, 0, 5}, 5));
    EXPECT_FALSE(VectorHelper::InRange(Vector2{0, 0}, Vector2{3, 4}, 5));
    EXPECT_EQ(VectorHelper::Direction(Vector3{1, 1, 1}, Vector3{2, 3, 4}), (Vector3{1, 2, 3}));
}

TEST_F(VectorHelperTest, RandomPointsLieBetweenTheTwoRadiiAroundTheirCentre) {
    const Vector3 center{10, 0, -5};
    for (int i = 0; i < 500; ++i) {
        // The outer radius comes first, then the inner one.
        const float r2 = glm::length(VectorHelper::RandomPositionInCircle2D(3, 1));
        EXPECT_GE(r2, 1 - 1e-4f);
        EXPECT_LE(r2, 3 + 1e-4f);
        // The last argument replaces the height outright; the centre's own y is 0.
        const Vector3 ground = VectorHelper::RandomPositionInCircle(center, 2, 0, 7);
        EXPECT_EQ(ground.y, 7.0f);
        EXPECT_LE(glm::length(Vector2{ground.x - center.x, ground.z - center.z}), 2 + 1e-4f);
        const float rs = glm::length(VectorHelper::RandomPositionInSphere(center, 4, 2) - center);
        EXPECT_GE(rs, 2 - 1e-3f);
        EXPECT_LE(rs, 4 + 1e-3f);
    }
    // Equal radii leave only the surface.
    EXPECT_NEAR(glm::length(VectorHelper::RandomPositionInSphere(1, 1)), 1, 1e-5f);
}

TEST_F(VectorHelperTest, SphereDirectionsCoverBothHemispheresEvenly) {
    int up = 0;
    const int n = 4000;
    for (int i = 0; i < n; ++i)
        up += VectorHelper::RandomPositionInSphere(1).z > 0 ? 1 : 0;
    // A fair split of 4000 has a standard deviation of about 31.6, so this allows four of them,
    // roughly 1873 to 2127.
    EXPECT_NEAR(up, n / 2, 4 * 31.7);
}

}  // namespace
