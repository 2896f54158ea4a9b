/*
 * Checks that a transform's world matrix stays exact however its changes are mixed, and that its
 * turn version tells moves from other changes. Each matrix case builds a chain of parents, then
 * changes the last transform or the root and compares the matrix with one multiplied out afresh.
 * When the matrix is read matters as much as what is changed, since several changes may pile up
 * between two looks.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/object/math.h"
#include "platform/object/scene_object.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// The matrix a transform gives must be the full product of its parents' and its own position, rotation and
// scale, to the bit, whichever way it was brought up to date (a move alone only makes the translation again).
Matrix4 FullProduct(const Transform& t) {
    const Matrix4 local = math::TRS(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    // The parent's product stands on the left, so a point passes through the local matrix first.
    // Rounding depends on the grouping of the products, so an exact match needs this same order.
    return t.Parent() != nullptr ? FullProduct(*t.Parent()) * local : local;
}

void ExpectFullProduct(const Transform& t, const std::string& when) {
    const Matrix4 want = FullProduct(t);
    const Matrix4& got = t.LocalToWorldMatrix();
    // Matrices are indexed by column first, so got[3] is the translation.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(got[c][r], want[c][r]) << when << " [" << c << "][" << r << "]";
}

struct Level {
    Vector3 turn;  // degrees
    Vector3 scale;
};

struct MatrixCase {
    const char* name;
    std::vector<Level> levels;  // root first; the last is the transform that moves
};

TEST_F(EngineTest, AMovedTransformsMatrixIsTheFullProduct) {
    const MatrixCase cases[] = {
        {"plain root", {{{0, 0, 0}, {1, 1, 1}}}},
        {"turned and scaled root", {{{20, -35, 80}, {0.5f, 2, 3}}}},
        {"child of a turned parent", {{{0, 45, 0}, {2, 2, 2}}, {{0, 0, 0}, {1, 1, 1}}}},
        {"grandchild under skew", {{{10, 0, 30}, {1, 3, 0.5f}}, {{0, 60, 0}, {1, 2, 1}}, {{5, 5, 5}, {0.7f, 1, 1}}}},
    };
    for (const MatrixCase& k : cases) {
        std::vector<Transform*> chain;
        for (const Level& level : k.levels) {
            Transform& t = SceneObject::Create(k.name)->GetTransform();
            // Position, rotation and scale are all set below as local values, so the pose at the
            // time of parenting doesn't matter.
            if (!chain.empty()) t.SetParent(chain.back(), false);
            t.SetLocalPosition({1.5f, -0.25f, 3});
            t.SetLocalEulerAngles(level.turn);
            t.SetLocalScale(level.scale);
            chain.push_back(&t);
        }
        Transform& t = *chain.back();
        // In the cases with a single level this is the same transform as t, so the root steps then
        // change t itself.
        Transform& root = *chain.front();
        const std::string name = k.name;
        ExpectFullProduct(t, name + ", made");
        t.SetLocalPosition({0.1f, 0.2f, 0.3f});
        ExpectFullProduct(t, name + ", moved locally");
        t.SetPosition({-7.3f, 1e4f, 0.001f});
        // No matrix is compared between the two moves, so the next look has to account for both.
        t.SetLocalPosition(t.LocalPosition() + Vector3(0.5f));
        ExpectFullProduct(t, name + ", moved twice between two looks");
        root.SetPosition({100, -3, 2.5f});
        ExpectFullProduct(t, name + ", its root moved");
        t.SetLocalPosition({-1, -1, -1});
        ExpectFullProduct(t, name + ", moved after its root");
        t.SetLocalEulerAngles({0, 0, 15});
        // The move follows a turn that has not been looked at yet. Remaking only the translation
        // here would leave the old rotation in the matrix.
        t.SetLocalPosition({2, 2, 2});
        ExpectFullProduct(t, name + ", turned then moved");
        root.SetLocalScale({1, 1, 4});
        // The same trap from above: the root's new scale is still pending when the child moves.
        t.SetLocalPosition({2, 3, 2});
        ExpectFullProduct(t, name + ", moved after its root was scaled");
        // Nothing but a move since the last look, so the rotation and scale part must come out
        // unchanged.
        t.SetLocalPosition({2, 3, 4});
        ExpectFullProduct(t, name + ", moved again");
    }
}

// Only a turn, a new scale or a new parent, here or above, tells that the rotation and scale may have changed.
TEST_F(EngineTest, TurnVersionMovesWithTurnsScalesAndParentsOnly) {
    Transform& parent = SceneObject::Create("parent")->GetTransform();
    Transform& child = SceneObject::Create("child")->GetTransform();
    child.SetParent(&parent, false);
    unsigned seen = child.TurnVersion();
    // Tells whether the version changed since the last call and remembers the new value, so each
    // check covers only the steps just before it.
    const auto moved = [&] {
        const bool changed = child.TurnVersion() != seen;
        seen = child.TurnVersion();
        return changed;
    };
    child.SetLocalPosition({1, 2, 3});
    child.SetPosition({4, 5, 6});
    // Shifts the child in the world but leaves its rotation and scale alone, so it must not count.
    parent.SetPosition({-1, 0, 0});
    EXPECT_FALSE(moved()) << "moves";
    child.SetLocalEulerAngles({0, 30, 0});
    EXPECT_TRUE(moved()) << "own turn";
    parent.SetLocalScale({2, 1, 1});
    EXPECT_TRUE(moved()) << "parent's scale";
    parent.SetRotation(math::Euler({10, 0, 0}));
    EXPECT_TRUE(moved()) << "parent's turn";
    // Losing the parent counts as a new parent too.
    child.SetParent(nullptr);
    EXPECT_TRUE(moved()) << "new parent";
}

}  // namespace
