// The front-end's parts that need no GL: primitive geometry, row flipping, the size option and pacing.
#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include "autoplay_bot.h"
#include "frame_pacer.h"
#include "png_writer.h"
#include "primitive_geometry.h"
#include "screen_size.h"

namespace {

using namespace frontend;

// Feeds small hand-made inputs to the helpers and compares the results with values worked out
// beforehand. Each test builds its own data, so the tests can run in any order. Tables drive the
// geometry and size tests, and the failing case is printed with the message. Order matters inside
// the second pacer test, where one object carries its timing from call to call; times are passed
// in as plain numbers, so the test reads no clock.
TEST(AutoplayFrameBudget, TenMinutesALevelWithoutOverflow) {
    EXPECT_EQ(frontend::AutoplayBot::FrameBudget(1), 36000);
    EXPECT_EQ(frontend::AutoplayBot::FrameBudget(6), 216000);
    // The last level whose product fits an int: 59652 * 36000 = 2147472000, which is 11647 below
    // the limit, so the expected value can be computed here without overflow.
    EXPECT_EQ(frontend::AutoplayBot::FrameBudget(59652), 59652 * 36000);
    EXPECT_EQ(frontend::AutoplayBot::FrameBudget(59653), 2147483647);  // 59653 * 36000 passes the largest int
    EXPECT_EQ(frontend::AutoplayBot::FrameBudget(2147483647), 2147483647);
}

TEST(PrimitiveGeometry, EveryShapeIsClosedUnderItsBoundsWithUnitNormalsAndOutwardTriangles) {
    struct Case {
        Primitive shape;
        Vector3 extents;  // the engine's local bounds of the primitive
    };
    const Case cases[] = {{Primitive::Cube, {0.5f, 0.5f, 0.5f}},  {Primitive::Sphere, {0.5f, 0.5f, 0.5f}},
                          {Primitive::Cylinder, {0.5f, 1, 0.5f}}, {Primitive::Capsule, {0.5f, 1, 0.5f}},
                          {Primitive::Plane, {5, 0, 5}},          {Primitive::Quad, {0.5f, 0.5f, 0}}};
    for (const Case& c : cases) {
        Geometry g = BuildPrimitive(c.shape);
        const int shape = static_cast<int>(c.shape);
        ASSERT_FALSE(g.vertices.empty()) << shape;
        ASSERT_EQ(g.indices.size() % 3, 0u) << shape;
        // The bounds start inside out, so the first vertex replaces both corners.
        Vector3 lo{1e9f}, hi{-1e9f};
        for (const Vertex& v : g.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << shape;
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // The bounds are centred on the origin: the high corner must equal the extents and the low
        // corner their negative. A cylinder, for example, runs from -1 to 1 in y.
        EXPECT_LT(glm::length(hi - c.extents), 1e-4f) << shape;
        EXPECT_LT(glm::length(lo + c.extents), 1e-4f) << shape;
        int inward = 0;
        for (size_t i = 0; i < g.indices.size(); i += 3) {
            // This must stop the test before the three indices are used to read vertices.
            ASSERT_LT(std::max({g.indices[i], g.indices[i + 1], g.indices[i + 2]}), g.vertices.size())
                << shape;
            const Vertex& a = g.vertices[g.indices[i]];
            const Vertex& b = g.vertices[g.indices[i + 1]];
            const Vertex& d = g.vertices[g.indices[i + 2]];
            // The cross product points to the side from which a, b, d run anticlockwise in a
            // right-handed system; a positive dot product with the summed normals means winding
            // and normals agree.
            Vector3 face = glm::cross(b.position - a.position, d.position - a.position);
            // The cross product's length is twice the triangle's area, so near zero its direction
            // is only rounding noise.
            if (glm::length2(face) < 1e-12f) continue;  // the slivers at a pole
            if (glm::dot(face, a.normal + b.normal + d.normal) <= 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << "triangles wound against their normals, shape " << shape;
    }
}

TEST(PrimitiveGeometry, QuadFacesAwayFromItsForwardAndPlaneFacesUp) {
    EXPECT_EQ(BuildPrimitive(Primitive::Quad).vertices[0].normal, (Vector3{0, 0, -1}));
    EXPECT_EQ(BuildPrimitive(Primitive::Plane).vertices[0].normal, (Vector3{0, 1, 0}));
}

TEST(FlipRows, ReversesRowOrderForEvenAndOddHeightsAndRefusesWrongSizes) {
    for (int height : {1, 2, 3, 4}) {
        // Both pixels of a row hold the row's number in all 8 bytes, so one byte tells where a row
        // came from. For height 3, rows 0 1 2 become 2 1 0 and the middle one stays put.
        std::vector<uint8_t> image;
        for (int y = 0; y < height; ++y) {
            for (int b = 0; b < 2 * 4; ++b)
                image.push_back(static_cast<uint8_t>(y));
        }
        FlipRows(image, 2, height);
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(image[static_cast<size_t>(y) * 8], height - 1 - y) << height;
    }
    // A 1 x 3 image needs 12 bytes; with only 8, the buffer must be left as it was.
    std::vector<uint8_t> wrong{1, 2, 3, 4, 5, 6, 7, 8};
    FlipRows(wrong, 1, 3);
    EXPECT_EQ(wrong, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::string error;
    EXPECT_FALSE(WritePng("/nonexistent-dir-for-sure/x.png", 1, 3, wrong, error));
    EXPECT_FALSE(error.empty());
}

TEST(ScreenSize, ParsesWidthByHeightAndRejectsEverythingElse) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    // The whole text has to match: a leading space, a stray letter or a third number rejects it,
    // as do zero, negative and very large sizes.
    const Case cases[] = {
        {"720x1280", true, 720, 1280}, {"1080X1920", true, 1080, 1920}, {"1x1", true, 1, 1},
        {"720", false, 0, 0},          {"x1280", false, 0, 0},          {"720x", false, 0, 0},
        {"0x100", false, 0, 0},        {"-5x100", false, 0, 0},         {"720x1280x3", false, 0, 0},
        {"99999x10", false, 0, 0},     {" 720x1280", false, 0, 0},      {"7a0x1280", false, 0, 0}};
    for (const Case& c : cases) {
        auto size = ParseScreenSize(c.text);
        ASSERT_EQ(size.has_value(), c.ok) << c.text;
        // A rejected text holds no value, so it must not be dereferenced below.
        if (!c.ok) continue;
        EXPECT_EQ(size->width, c.width) << c.text;
        EXPECT_EQ(size->height, c.height) << c.text;
    }
}

TEST(FramePacer, BudgetFollowsTheTargetFrameRate) {
    EXPECT_DOUBLE_EQ(FramePacer::FrameBudget(60), 1.0 / 60);
    EXPECT_DOUBLE_EQ(FramePacer::FrameBudget(30), 1.0 / 30);
    EXPECT_DOUBLE_EQ(FramePacer::FrameBudget(-1), 1.0 / 60) << "the platform default";
    EXPECT_DOUBLE_EQ(FramePacer::FrameBudget(0), 1.0 / 60);
}

TEST(FramePacer, WaitsOutTheRestOfEachFrameAndNeverCatchesUpAfterALateOne) {
    FramePacer pacer;
    const double budget = 0.02;
    // The first call has no earlier frame to measure from, so there is nothing to wait for.
    EXPECT_DOUBLE_EQ(pacer.WaitBeforeNextFrame(10.0, budget), 0.0);
    // The frame began at 10.0 and is due to end at 10.02, which leaves 0.015 at 10.005.
    EXPECT_NEAR(pacer.WaitBeforeNextFrame(10.005, budget), 0.015, 1e-9);  // frame work took 5 ms
    // A frame that ran 100 ms late starts the count anew instead of running four frames back to back.
    EXPECT_DOUBLE_EQ(pacer.WaitBeforeNextFrame(10.12, budget), 0.0);
    // The count restarted at 10.12, so the next frame is due at 10.14 and 0.015 remains. Counting
    // on from the old schedule would give no wait here.
    EXPECT_NEAR(pacer.WaitBeforeNextFrame(10.125, budget), 0.015, 1e-9);
    EXPECT_DOUBLE_EQ(pacer.WaitBeforeNextFrame(10.2, 0.0), 0.0);
}

}  // namespace
