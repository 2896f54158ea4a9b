#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/object/random.h"

using namespace engine;

namespace {

// The world box written out with glm, one matrix times vector and one absolute value at a time.
Bounds PlainTransformed(const Bounds& b, const Matrix4& m) {
    const glm::mat3 a(m);
    Bounds out;
    out.center = Vector3(m * Vector4(b.center, 1.0f));
    out.extents = glm::abs(a[0]) * b.extents.x + glm::abs(a[1]) * b.extents.y + glm::abs(a[2]) * b.extents.z;
    return out;
}

bool SameBits(const Bounds& x, const Bounds& y) {
    return std::memcmp(&x.center, &y.center, sizeof x.center) == 0 &&
           std::memcmp(&x.extents, &y.extents, sizeof x.extents) == 0;
}

// Visibility decides on these boxes, so they must not move by a bit from the plain formula: random poses,
// plus the corners where rounding or signs could part (zero and negative-zero scales, flat boxes, huge
// and tiny values, a NaN).
TEST(BoundsTest, WorldBoxHasTheBitsOfThePlainFormula) {
    Random rng(11);
    auto any = [&](float range) { return rng.Range(-range, range); };
    for (int i = 0; i < 2000; ++i) {
        const float scale = i % 5 == 0 ? 1e-20f : (i % 7 == 0 ? 1e20f : 3.0f);
        const Vector3 position{any(100), any(100), any(100)};
        const Quaternion rotation = math::Euler({any(180), any(180), any(180)});
        Vector3 size{any(scale), any(scale), any(scale)};
        if (i % 3 == 0) size.y = i % 2 == 0 ? 0.0f : -0.0f;
        const Matrix4 m = math::TRS(position, rotation, size);
        const Bounds box{{any(2), any(2), any(2)},
                         {std::abs(any(1)), i % 4 == 0 ? 0.0f : std::abs(any(1)), 0.5f}};
        const Bounds fast = box.Transformed(m), plain = PlainTransformed(box, m);
        ASSERT_TRUE(SameBits(fast, plain)) << "case " << i;
    }
    Matrix4 odd = math::TRS({1, 2, 3}, math::Euler({0, 90, 0}), {-0.0f, 1, 2});
    odd[1][2] = std::numeric_limits<float>::quiet_NaN();
    const Bounds box{{0.5f, -1, 2}, {1, 1, 1}};
    EXPECT_TRUE(SameBits(box.Transformed(odd), PlainTransformed(box, odd)));
}

// A box kept from one matrix and shifted to another with the same first three columns has the bits of the
// box made in full from the second: random turns, scales, centres and translations, with signed zeros.
TEST(BoundsTest, AShiftedBoxHasTheBitsOfOneMadeInFull) {
    Random rng(5);
    auto any = [&](float range) { return rng.Range(-range, range); };
    for (int i = 0; i < 2000; ++i) {
        const Quaternion rotation = math::Euler({any(180), any(180), any(180)});
        Vector3 size{any(3), any(3), any(3)};
        if (i % 3 == 0) size.z = i % 2 == 0 ? 0.0f : -0.0f;
        const Matrix4 from = math::TRS({any(100), any(100), any(100)}, rotation, size);
        Matrix4 to = from;
        const float reach = i % 5 == 0 ? 1e6f : 50.0f;
        to[3] = Vector4(any(reach), any(reach), i % 4 == 0 ? -0.0f : any(reach), 1);
        Bounds local{{any(2), any(2), any(2)}, {std::abs(any(1)), std::abs(any(1)), 0.5f}};
        if (i % 6 == 0) local.center = {0, -0.0f, 0};
        PlacedBounds placed;
        placed.Make(local, from);
        placed.Move(to[3]);
        ASSERT_TRUE(SameBits(placed.box, local.Transformed(to))) << "case " << i;
        ASSERT_TRUE(SameBits(placed.box, PlainTransformed(local, to))) << "case " << i;
    }
}

}  // namespace
