#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics_fixture.h"

using namespace engine;

namespace {

// A collider that only moves keeps the axes and sizes of its shape and takes a short way to its new centre and
// bounds. Whatever way the world took, what it holds must be what a shape made from scratch gives, to the bit.
struct MoveCase {
    // Also names the scene object and opens each failure message, so it should tell the cases
    // apart.
    const char* name;
    bool sphere;
    Vector3 center;           // the collider's, local
    Vector3 parentTurn;       // degrees; no parent when parentScale is zero
    Vector3 parentScale;
    Vector3 ownTurn;          // degrees
    Vector3 ownScale;
};

const MoveCase kMoveCases[] = {
    {"unrotated box", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {"off-centre box", false, {0.25f, -0.5f, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {"turned and scaled box", false, {0.1f, 0, 0}, {0, 0, 0}, {0, 0, 0}, {10, 33, -70}, {1.5f, 0.5f, 2}},
    {"box under a turned parent", false, {0, 0.3f, 0}, {0, 45, 0}, {2, 2, 2}, {0, 0, 0}, {1, 1, 1}},
    {"turned box under a skewing parent", false, {1, 0, 0}, {15, 0, 30}, {1, 3, 0.5f}, {0, 60, 0}, {1, 2, 1}},
    {"sphere", true, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {"sphere under a scaled parent", true, {0.5f, 0, 0}, {0, 90, 0}, {1, 2, 1}, {0, 0, 20}, {1, 1, 1}},
};

class PhysicsMovesTest : public PhysicsTest {
public:
    // Reads the world's copy and the collider's own fresh computation side by side. A failed
    // ASSERT leaves only this helper, not the calling test, so later comparisons still run.
    void ExpectHeldAsMadeNow(const Collider& c, const std::string& when) {
        WorldShape held;
        Aabb bounds;
        ASSERT_TRUE(Physics().HeldShape(c, held, bounds)) << when;
        const WorldShape fresh = c.ComputeWorldShape();
        const Aabb freshBounds = fresh.Bounds();
        for (int i = 0; i < 3; ++i) {
            // Exact equality on purpose: a tolerance would hide a short way that rounds
            // differently from the full computation.
            EXPECT_EQ(held.center[i], fresh.center[i]) << when << " centre " << i;
            EXPECT_EQ(held.half[i], fresh.half[i]) << when << " half " << i;
            EXPECT_EQ(bounds.min[i], freshBounds.min[i]) << when << " min " << i;
            EXPECT_EQ(bounds.max[i], freshBounds.max[i]) << when << " max " << i;
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(held.axis[i][j], fresh.axis[i][j]) << when << " axis " << i << j;
        }
        EXPECT_EQ(held.radius, fresh.radius) << when;
        EXPECT_EQ(held.aligned, fresh.aligned) << when;
    }
};

TEST_F(PhysicsMovesTest, AMovedColliderHoldsTheShapeMadeFromScratch) {
    for (const MoveCase& k : kMoveCases) {
        SceneObject* parent = nullptr;
        // Zero scale serves as the mark for "no parent", which is why no case can use it as a real
        // scale.
        if (k.parentScale != Vector3(0)) {
            parent = SceneObject::Create(std::string("parent of ") + k.name);
            parent->GetTransform().SetPosition({3, 0, -2});
            parent->GetTransform().SetLocalEulerAngles(k.parentTurn);
            parent->GetTransform().SetLocalScale(k.parentScale);
        }
        SceneObject* o = SceneObject::Create(k.name);
        // With false the child keeps its local values instead of its place in the world, so the
        // local turn and scale set next apply directly beneath the parent's.
        if (parent != nullptr) o->GetTransform().SetParent(&parent->GetTransform(), false);
        o->GetTransform().SetLocalEulerAngles(k.ownTurn);
        o->GetTransform().SetLocalScale(k.ownScale);
        // Kept as the base type, since the comparisons below are the same for both shapes.
        Collider* c = nullptr;
        if (k.sphere) {
            auto* s = o->AddComponent<SphereCollider>();
            s->SetRadius(0.75f);
            c = s;
        } else {
            auto* b = o->AddComponent<BoxCollider>();
            b->SetSize({1, 2, 0.5f});
            c = b;
        }
        c->SetCenter(k.center);
        c->SetTrigger(true);
        Step();
        ExpectHeldAsMadeNow(*c, std::string(k.name) + ", placed");
        // Moves of every kind, one step each, some of them several times between two steps.
        Transform& t = o->GetTransform();
        t.SetPosition({1.1f, 0.7f, -3.3f});
        Step();
        ExpectHeldAsMadeNow(*c, std::string(k.name) + ", moved in the world");
        // Two moves with no step between them: the first place, with its z of 1000, must leave no
        // trace, and only the second may show in the held shape.
        t.SetLocalPosition({-0.3f, 2.9f, 1e3f});
        t.SetLocalPosition({-0.35f, 2.5f, 7.7f});
        Step();
        ExpectHeldAsMadeNow(*c, std::string(k.name) + ", moved locally twice");
        if (parent != nullptr) {
            // The child's own transform is not touched here, so the change has to reach the
            // collider from above.
            parent->GetTransform().SetPosition({-40.5f, 1, 12.25f});
            Step();
            ExpectHeldAsMadeNow(*c, std::string(k.name) + ", its parent moved");
            // The parent turns while the child merely moves, so the child's axes change without a
            // turn of its own. Treating this as a plain move would keep stale axes.
            parent->GetTransform().SetLocalEulerAngles(k.parentTurn + Vector3(0, 10, 0));
            t.SetLocalPosition({0.5f, 0.5f, 0.5f});
            Step();
            ExpectHeldAsMadeNow(*c, std::string(k.name) + ", its parent turned");
        }
        // Turn first, then move, in one step: the later move must not make the world forget that
        // the axes changed too.
        t.SetLocalEulerAngles(k.ownTurn + Vector3(5, 0, 0));
        t.SetPosition({9, 9, 9});
        Step();
        ExpectHeldAsMadeNow(*c, std::string(k.name) + ", turned and moved");
        // A plain move again, which must build on the axes of the turn just made rather than on
        // those held before it.
        t.SetPosition({9.5f, 8, 9});
        Step();
        ExpectHeldAsMadeNow(*c, std::string(k.name) + ", moved after the turn");
    }
}

// Positions that are no plain numbers spoil the whole matrix of what lies below them; once they are plain
// again, the shape must be too.
TEST_F(PhysicsMovesTest, AParentSentToInfinityAndBackLeavesNoSpoiledShape) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->GetTransform().SetLocalScale({2, 2, 2});
    BoxCollider* c = Box("child", {0, 0, 0}, {1, 1, 1}, true);
    // The box was created at the origin and keeps that local place, so the parent's scale of 2
    // acts on it at once.
    c->GetTransform().SetParent(&parent->GetTransform(), false);
    Step();
    const float inf = std::numeric_limits<float>::infinity();
    parent->GetTransform().SetPosition({inf, 0, 0});
    // This step lets the world take in the infinite position. Without it the parent would be back
    // before anything was spoiled, and the test would prove nothing.
    Step();
    parent->GetTransform().SetPosition({1, 0, 0});
    c->GetTransform().SetLocalPosition({0.5f, 0, 0});
    Step();
    ExpectHeldAsMadeNow(*c, "back from infinity");
    WorldShape held;
    Aabb bounds;
    ASSERT_TRUE(Physics().HeldShape(*c, held, bounds));
    // The centre is 1 + 2 * 0.5 = 2 and the half size 0.5 * 2 = 1, so x runs from 1 to 3. Fixed
    // numbers are needed as well, because held and fresh shapes spoiled alike could still agree.
    EXPECT_EQ(bounds.min.x, 1.0f);
    EXPECT_EQ(bounds.max.x, 3.0f);
}

// A shape's world centre is the matrix times the local centre, taken apart so that a collider that only moved
// adds its new translation alone. Put together it must be the full product to the bit, signed zeros and
// numbers too large to add included.
TEST(WorldCenterTest, TurnedCentrePlusTranslationIsTheMatrixProduct) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Matrix4 m;
        Vector3 center;
    };
    Matrix4 turned = math::TRS({3, -2, 0.5f}, math::Euler({10, 33, -70}), {1.5f, 0.5f, 2});
    Matrix4 negativeZero(1.0f);
    negativeZero[3] = Vector4(-0.0f, -0.0f, -0.0f, 1.0f);
    Matrix4 huge = math::TRS({3e38f, -3e38f, 1e-30f}, math::Euler({0, 45, 0}), {1e38f, 1, 1e-20f});
    Matrix4 infinite(1.0f);
    infinite[3] = Vector4(inf, -inf, 0.1f, 1.0f);
    // Sums whose rounding depends on their order: 3 + (3 + 1e8) is 1e8, (3 + 3) + 1e8 is not.
    Matrix4 order(1.0f);
    order[0].x = 3;
    order[2].x = 3;
    order[3].x = 1e8f;
    const Case cases[] = {
        {"sums in the product's order", order, {1, 0, 1}},
        {"turned and scaled", turned, {0.1f, -0.7f, 3}},
        {"zero centre", turned, {0, 0, 0}},
        {"negative zero translation", negativeZero, {-0.0f, 0, -0.0f}},
        {"sums past the largest number", huge, {3, 2, 1}},
        {"infinite translation", infinite, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        const Vector3 product = Vector3(c.m * Vector4(c.center, 1.0f));
        const Vector3 split = PlaceCenter(TurnCenter(c.m, c.center), c.m[3]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(std::signbit(split[i]), std::signbit(product[i])) << c.name << " " << i;
            if (std::isnan(product[i])) {
                EXPECT_TRUE(std::isnan(split[i])) << c.name << " " << i;
            } else {
                EXPECT_EQ(split[i], product[i]) << c.name << " " << i;
                EXPECT_EQ(WorldCenter(c.m, c.center)[i], product[i]) << c.name << " " << i;
            }
        }
    }
}

}  // namespace
