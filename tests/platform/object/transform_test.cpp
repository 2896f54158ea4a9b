#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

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

bool SameBits(const Matrix4& a, const Matrix4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Describe(const Matrix4& m) {
    std::string out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            uint32_t bits = 0;
            std::memcpy(&bits, &m[c][r], sizeof bits);
            out += std::to_string(m[c][r]) + "(" + std::to_string(bits) + ") ";
        }
        out += "| ";
    }
    return out;
}

// A chain of three: a root, a middle and a leaf, each set through `pose`.
struct Chain {
    Transform* root;
    Transform* middle;
    Transform* leaf;
};

Chain MakeChain(const char* name) {
    Transform& root = SceneObject::Create(name)->GetTransform();
    Transform& middle = SceneObject::Create(name)->GetTransform();
    Transform& leaf = SceneObject::Create(name)->GetTransform();
    middle.SetParent(&root, false);
    leaf.SetParent(&middle, false);
    // Quarter turns give rotation columns with zeros in them, where the sign of a zero sum shows.
    root.SetLocalEulerAngles({0, 90, 0});
    middle.SetLocalEulerAngles({90, 0, 0});
    middle.SetLocalPosition({0, 1, 0});
    leaf.SetLocalEulerAngles({0, 0, 90});
    leaf.SetLocalScale({-1, 2, 0.5f});
    leaf.SetLocalPosition({0.5f, 0, -2});
    return {&root, &middle, &leaf};
}

struct PoseStep {
    const char* name;
    void (*apply)(Chain&);
};

// Whatever moved or turned, above or here, and however many times between two looks, every level's matrix
// is the full product to the bit: also the sign of a zero, which `==` would not see. Moves across zero flip
// the sign of the zeros the parent's translation adds to its children's rotation columns; a parent sent to
// infinity spoils those columns and its way back must mend them.
TEST_F(EngineTest, EveryWayOfComingUpToDateGivesTheFullProductsBits) {
    static const PoseStep steps[] = {
        {"root moved", [](Chain& c) { c.root->SetPosition({3, 1, 2}); }},
        {"root moved across zero", [](Chain& c) { c.root->SetPosition({-3, -1, -2}); }},
        {"root moved to negative zero", [](Chain& c) { c.root->SetPosition({-0.0f, 0, -0.0f}); }},
        {"middle moved across zero", [](Chain& c) { c.middle->SetLocalPosition({-1, -1, -1}); }},
        {"middle moved by world position", [](Chain& c) { c.middle->SetPosition({5, -7, 0.25f}); }},
        {"leaf moved", [](Chain& c) { c.leaf->SetLocalPosition({1, 2, 3}); }},
        {"root and leaf moved between looks",
         [](Chain& c) {
             c.root->SetPosition({10, 0, -10});
             c.leaf->SetLocalPosition({-1, 0, 0});
         }},
        {"middle turned", [](Chain& c) { c.middle->SetLocalEulerAngles({0, 0, 45}); }},
        {"middle set to the turn it has", [](Chain& c) { c.middle->SetLocalRotation(c.middle->LocalRotation()); }},
        {"root scaled, then moved",
         [](Chain& c) {
             c.root->SetLocalScale({2, 1, -1});
             c.root->SetPosition({1, 1, 1});
         }},
        {"middle moved after the root was scaled", [](Chain& c) { c.middle->SetLocalPosition({0, -3, 0}); }},
        {"root sent to infinity", [](Chain& c) { c.root->SetPosition({std::numeric_limits<float>::infinity(), 0, 0}); }},
        {"root brought back", [](Chain& c) { c.root->SetPosition({1, 0, 0}); }},
        {"leaf re-parented to the root", [](Chain& c) { c.leaf->SetParent(c.root, true); }},
        {"root moved with the leaf below it", [](Chain& c) { c.root->SetPosition({-4, 2, 0}); }},
        {"leaf turned and moved", [](Chain& c) {
             c.leaf->SetLocalEulerAngles({30, 0, 0});
             c.leaf->SetLocalPosition({0, 0, 0});
         }},
    };
    // Looking at every level after each step, only at the leaf, or only every other step: each order of
    // bringing up to date must end in the same bits.
    for (int looks = 0; looks < 3; ++looks) {
        Chain chain = MakeChain("chain");
        int n = 0;
        for (const PoseStep& step : steps) {
            step.apply(chain);
            if (looks == 2 && ++n % 2 == 1) continue;
            const Transform* levels[] = {chain.root, chain.middle, chain.leaf};
            for (const Transform* t : levels) {
                if (looks == 1 && t != chain.leaf) continue;
                const Matrix4 want = FullProduct(*t);
                const Matrix4& got = t->LocalToWorldMatrix();
                EXPECT_TRUE(SameBits(got, want)) << step.name << ", looks " << looks << ": got " << Describe(got)
                                                 << " want " << Describe(want);
            }
        }
    }
}

// The axes stamp stands through moves and changes with turns: what is made from the rotation and scale
// columns may be kept exactly while it stands.
TEST_F(EngineTest, AxesStampStandsThroughMovesAndChangesWithTurns) {
    Chain chain = MakeChain("stamped");
    Transform& leaf = *chain.leaf;
    uint64_t seen = leaf.AxesStamp();
    Matrix4 axes = leaf.LocalToWorldMatrix();
    const auto changed = [&] {
        const bool now = leaf.AxesStamp() != seen;
        const Matrix4& m = leaf.LocalToWorldMatrix();
        // A stamp that stands promises the same bits in the first three columns.
        if (!now) {
            EXPECT_EQ(std::memcmp(&m[0], &axes[0], sizeof(Vector4) * 3), 0);
        }
        seen = leaf.AxesStamp();
        axes = m;
        return now;
    };
    chain.root->SetPosition({2, 2, 2});
    leaf.SetLocalPosition({4, 0, 1});
    chain.middle->SetPosition({1, 1, 1});
    EXPECT_FALSE(changed()) << "moves on the same side of zero";
    chain.root->SetPosition({-2, 2, 2});
    changed();  // may change: zeros took the other sign; the bits are checked either way
    chain.middle->SetLocalRotation(chain.middle->LocalRotation());
    EXPECT_FALSE(changed()) << "a turn set to what it was";
    chain.middle->SetLocalEulerAngles({0, 10, 0});
    EXPECT_TRUE(changed()) << "the middle turned";
    leaf.SetLocalScale({1, 1, 1});
    EXPECT_TRUE(changed()) << "own scale";
    leaf.SetParent(nullptr, true);
    changed();
    leaf.SetPosition({9, 9, 9});
    EXPECT_FALSE(changed()) << "a root moved";
}

// The inverse a child's world position is set through is kept between sets and follows the parent.
TEST_F(EngineTest, WorldPositionSetUnderAMovingParentLandsThere) {
    Chain chain = MakeChain("inverse");
    const Vector3 targets[] = {{1, 2, 3}, {1, 2, 3.5f}, {-4, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        for (const Vector3& p : targets) {
            chain.leaf->SetPosition(p);
            EXPECT_TRUE(SameBits(chain.middle->WorldToLocalMatrix(), glm::inverse(chain.middle->LocalToWorldMatrix())));
            EXPECT_NEAR(glm::length(chain.leaf->Position() - p), 0.0f, 1e-4f);
        }
        if (i == 0) chain.root->SetPosition({0, 5, 0});
        if (i == 1) chain.middle->SetLocalEulerAngles({0, 45, 0});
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

// Sibling moves count in the parent's list, whatever children the moved transform has of its own.
TEST_F(EngineTest, SiblingMovesPlaceATransformFirstOrLastAmongItsSiblings) {
    Transform& parent = SceneObject::Create("parent")->GetTransform();
    std::vector<Transform*> kids;
    for (const char* name : {"a", "b", "c"})
        kids.push_back(&SceneObject::Create(name, &parent)->GetTransform());
    SceneObject::Create("grandchild", kids[0]);
    const auto order = [&] {
        std::string names;
        for (const Transform* t : parent.Children()) names += t->GetSceneObject().GetName();
        return names;
    };
    kids[0]->SetAsLastSibling();
    EXPECT_EQ(order(), "bca");
    kids[2]->SetAsFirstSibling();
    EXPECT_EQ(order(), "cba");
    kids[1]->SetSiblingIndex(99);
    EXPECT_EQ(order(), "cab") << "past the end means last";
    parent.SetAsLastSibling();  // no parent: nothing to move among
    EXPECT_EQ(parent.Parent(), nullptr);
}

}  // namespace
