/*
 * Checks Physics::Raycast against distances worked out by hand and, for a random scene, against a
 * plain test of each collider. The tests build scenes with the fixture's Box and Sphere helpers,
 * cast rays, and read the collider, body, object, point, normal and distance from a RaycastHit.
 * Apart from the last test they never call Step, so a ray has to pick up moves, layer switches and
 * removals by itself. The last test does step, to show that updates a ray put off still reach
 * trigger events. One test casts no rays and compares the body a collider keeps with a fresh walk
 * up its parents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/object/math.h"
#include "platform/object/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_fixture.h"
#include "platform/physics/raycast.h"
#include "platform/physics/rigid_body.h"

using namespace engine;

namespace {

class RaycastTest : public PhysicsTest {};

TEST_F(RaycastTest, RayStartingInsideABoxSkipsItAndReportsTheNextOne) {
    Box("Inside", {0, 0, 0}, {2, 2, 2});
    // A box without a given size is one unit wide, so this one's near face is at 5 - 0.5 = 4.5.
    Box("Ahead", {5, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.sceneObject->GetName(), "Ahead");
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    // Facing the other way only the far side of the box around the origin lies ahead, and leaving
    // a shape does not count as a hit.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, hit));
}

TEST_F(RaycastTest, RayStartingInsideASphereSkipsIt) {
    Sphere("Ball", {0, 0, 0}, 1);
    RaycastHit hit;
    // The ray would leave the ball at x = 1, which must not be reported. From x = -3 the same ball
    // is met at its front, x = -1, so 2 units away.
    EXPECT_FALSE(Physics::Raycast({0.2f, 0, 0}, {1, 0, 0}, hit));
    ASSERT_TRUE(Physics::Raycast({-3, 0, 0}, {1, 0, 0}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 2.0f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-6f);
}

TEST_F(RaycastTest, GrazingAnEdgeHitsAndJustOutsideMisses) {
    Box("Cube", {0, 0, 0});
    RaycastHit hit;
    // This ray runs exactly along the cube's edge at y = z = 0.5. The bounds of a ray test are
    // inclusive, unlike trigger overlaps, where touching faces do not count; 0.001 further out on
    // either axis is a miss.
    ASSERT_TRUE(Physics::Raycast({-5, 0.5f, 0.5f}, {1, 0, 0}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    EXPECT_FALSE(Physics::Raycast({-5, 0.501f, 0.5f}, {1, 0, 0}, hit));
    EXPECT_FALSE(Physics::Raycast({-5, 0.5f, -0.501f}, {1, 0, 0}, hit));
}

// One box centred on the origin and one ray at it. The direction need not be unit length, but the
// distance is measured in world units along the normalised ray.
struct RotatedBoxCase {
    const char* name;
    Vector3 euler;
    Vector3 scale;
    Vector3 origin;
    Vector3 direction;
    float distance;
};

TEST_F(RaycastTest, RaysMeetRotatedAndScaledBoxesWhereTheyReallyAre) {
    const float r2 = std::sqrt(2.0f);
    // Distances are the origin's distance from the centre less the box's reach towards the ray: 10
    // - 1.5 = 8.5 for the box stretched to 3, 10 - 0.1 = 9.9 for the one 0.2 thick. In the
    // diagonal case the turned cube shows a flat face to the ray, so its reach is 0.5 and not the
    // 0.707 of a corner.
    const RotatedBoxCase cases[] = {
        // Half extents (1, .5, .5) turned 45 degrees about y: the ray enters through the short face,
        // sqrt(2)/2
        // before the centre (an unrotated box would be met 1 before it).
        {"yaw45 stretched x", {0, 45, 0}, {2, 1, 1}, {-10, 0, 0}, {1, 0, 0}, 10 - r2 / 2},
        // Stretched along x, then turned onto the y axis.
        {"roll90 stretched x", {0, 0, 90}, {3, 1, 1}, {0, 10, 0}, {0, -1, 0}, 8.5f},
        // Turned about x: the thin side faces the ray.
        {"pitch90 flat", {90, 0, 0}, {1, 1, 0.2f}, {0, -10, 0}, {0, 1, 0}, 9.9f},
        // Diagonal ray onto a box turned about two axes; far corner region missed by an unrotated box test.
        {"yaw45 diagonal", {0, 45, 0}, {1, 1, 1}, {-10, 0, -10}, {1, 0, 1}, 10 * r2 - 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider* box = Box(c.name, {0, 0, 0});
        // The pose is set after the collider exists, so the ray must use the transform as it is
        // now and not as it was when the box was made.
        box->GetTransform().SetEulerAngles(c.euler);
        box->GetTransform().SetLocalScale(c.scale);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.origin, c.direction, hit));
        EXPECT_EQ(hit.collider, box);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        const Vector3 dir = glm::normalize(c.direction);
        // The expected point is built from the expected distance, not from hit.distance, so point
        // and distance are checked independently.
        EXPECT_NEAR(glm::length(hit.point - (c.origin + dir * c.distance)), 0.0f, 1e-4f);
        // The normal must face back towards the ray's origin, whichever way the box is turned.
        EXPECT_LT(glm::dot(hit.normal, dir), 0.0f);
        // Every case puts its box at the origin; one left behind could be met before the next
        // case's box.
        Destroy(&box->GetSceneObject());
    }
}

TEST_F(RaycastTest, ScaledParentStretchesAChildCollider) {
    SceneObject* parent = SceneObject::Create("Parent");
    // The child's unit box inherits the scale and reaches 2 along x, so the ray from -10 meets it
    // after 8.
    parent->GetTransform().SetLocalScale({4, 1, 1});
    SceneObject* child = SceneObject::Create("Child", &parent->GetTransform());
    child->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-10, 0, 0}, {1, 0, 0}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 8.0f);
}

TEST_F(RaycastTest, LayerMaskSkipsTheNearerCollider) {
    Box("NearWall", {3, 0, 0}, {1, 1, 1}, false, LayerMask::kWall);
    Box("FarEnemy", {8, 0, 0}, {1, 1, 1}, false, LayerMask::kEnemy);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.sceneObject->GetName(), "NearWall");
    // The mask comes after the distance limit, so kInfinity has to be spelled out to give one. A
    // collider needs to match only one of the named layers.
    ASSERT_TRUE(
        Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::kInfinity, LayerMask::GetMask("Enemy", "Boss")));
    EXPECT_EQ(hit.sceneObject->GetName(), "FarEnemy");
    // Both boxes lie on this ray but neither layer is in the mask. This overload only answers
    // whether something was hit.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, Physics::kInfinity, LayerMask::GetMask("Turret")));
}

TEST_F(RaycastTest, DefaultMaskSkipsIgnoreRaycastAndLayerChangesCountAtOnce) {
    BoxCollider* spawn = Box("SpawnPoint", {3, 0, 0}, {1, 1, 1}, true, LayerMask::kIgnoreRaycast);
    Box("Wall", {8, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.sceneObject->GetName(), "Wall");
    // A ray has already been cast with the old layer, so anything remembered from it must give way
    // to the new one. The box is a trigger and still counts, as triggers are hit by default.
    spawn->GetSceneObject().SetLayer(LayerMask::kDefault);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.sceneObject->GetName(), "SpawnPoint");
}

TEST_F(RaycastTest, TriggersAreHitUnlessTheQueryOrTheWorldSaysOtherwise) {
    Box("Trigger", {3, 0, 0}, {1, 1, 1}, true);
    Box("Solid", {8, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.sceneObject->GetName(), "Trigger");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::kInfinity,
                                 LayerMask::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.sceneObject->GetName(), "Solid");
    // The world's setting decides only for queries that do not say what to do with triggers; the
    // explicit Collide below overrides it.
    game->Physics().queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.sceneObject->GetName(), "Solid");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::kInfinity,
                                 LayerMask::kDefaultRaycastLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.sceneObject->GetName(), "Trigger");
}

TEST_F(RaycastTest, MaxDistanceJustShortOfAndJustPastTheHit) {
    Box("Cube", {5, 0, 0});  // near face at 4.5
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 4.499f));
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 4.501f));
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    // The limit is inclusive: a face exactly 4.5 away is still hit with a limit of 4.5.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4.5f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 0.0f));
}

TEST_F(RaycastTest, HitReportsTheBodysObjectWhenTheColliderHasABody) {
    SceneObject* turret = SceneObject::Create("Turret");
    turret->GetTransform().SetPosition({6, 0, 0});
    auto* body = turret->AddComponent<RigidBody>();
    body->SetKinematic(true);
    // The collider sits on a child of the object with the body, so the hit has two candidates for
    // its object. The collider field names the part; object, transform and body name the turret.
    SceneObject* part = SceneObject::Create("Barrel", &turret->GetTransform());
    auto* collider = part->AddComponent<BoxCollider>();
    BoxCollider* plain = Box("Plain", {0, 0, 6});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit));  // direction need not be unit length
    EXPECT_EQ(hit.collider, collider);
    EXPECT_EQ(hit.rigidBody, body);
    EXPECT_EQ(hit.sceneObject, turret);
    EXPECT_EQ(hit.transform, &turret->GetTransform());
    // Distance is in world units, 6 - 0.5 = 5.5, and not in multiples of the direction's length,
    // which would give 2.75.
    EXPECT_FLOAT_EQ(hit.distance, 5.5f);
    EXPECT_NEAR(hit.point.x, 5.5f, 1e-6f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-6f);

    // The same RaycastHit is reused, so a hit without a body must clear the body left by the
    // previous one.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, plain);
    EXPECT_EQ(hit.rigidBody, nullptr);
    EXPECT_EQ(hit.sceneObject, &plain->GetSceneObject());

    body->SetEnabled(false);  // a disabled body owns nothing
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    // With its body disabled, the hit falls back to the collider's own object, the child.
    EXPECT_EQ(hit.sceneObject, part);
}

TEST_F(RaycastTest, RaysSeeMovesResizesAndRemovalsWithoutWaitingForAStep) {
    BoxCollider* box = Box("Cell", {5, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    box->GetTransform().SetPosition({9, 0, 0});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 8.5f);
    // The box is now 3 long and reaches 1.5 towards the ray, so the hit moves from 8.5 to 9 - 1.5
    // = 7.5.
    box->SetSize({3, 1, 1});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_FLOAT_EQ(hit.distance, 7.5f);
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    box->SetEnabled(true);
    // Switching off the object must hide an enabled collider just as disabling the collider does.
    box->GetSceneObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    box->GetSceneObject().SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    // Destroying takes effect for rays at once, before any step or end of frame.
    Destroy(&box->GetSceneObject());
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
}

TEST_F(RaycastTest, ClosestOfManyAlongALongRayAndHugeCollidersToo) {
    // Boxes stand at z = 7, 14, up to 280. From z = 100 the neighbours are Box14 at 98 and Box15
    // at 105, so each direction has one right answer with many boxes behind it.
    for (int i = 1; i <= 40; ++i)
        Box("Box" + std::to_string(i), {0, 0, 7.0f * i});
    // The ground's top is at y = -0.5, below the rays along z at y = 0. The downward ray lands far
    // from its centre, at 300, 300, after 20 + 0.5.
    BoxCollider* ground = Box("Ground", {0, -1, 0}, {1000, 1, 1000});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 100}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.sceneObject->GetName(), "Box15");
    ASSERT_TRUE(Physics::Raycast({0, 0, 100}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.sceneObject->GetName(), "Box14");
    ASSERT_TRUE(Physics::Raycast({300, 20, 300}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, ground);
    EXPECT_FLOAT_EQ(hit.distance, 20.5f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));  // no direction, no hit
}

// The collider keeps its body between asks; every change that could give it another one is seen at once.
TEST_F(RaycastTest, AttachedBodyFollowsBodiesAndParentsAsTheyChange) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* middle = SceneObject::Create("Middle", &root->GetTransform());
    SceneObject* other = SceneObject::Create("Other");
    BoxCollider* collider = Box("Barrel", {0, 0, 0});
    collider->GetTransform().SetParent(&middle->GetTransform());
    // What a walk up the parents finds, asked afresh.
    const auto walk = [&]() -> RigidBody* {
        for (Transform* t = &collider->GetTransform(); t != nullptr; t = t->Parent()) {
            for (RigidBody* b : t->GetSceneObject().GetComponents<RigidBody>())
                if (b->IsEnabled() && !b->IsDestroyed()) return b;
        }
        return nullptr;
    };
    // Filled in by the steps below through reference captures, so the steps must run in order: the
    // later ones use the bodies the first two add.
    RigidBody* rootBody = nullptr;
    RigidBody* ownBody = nullptr;
    // Changes build on each other. The expected bodies in turn are root, own, root, own, root,
    // none, root, none, root, none, so nearly every change overturns the answer given before it.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a body on the root", [&] { rootBody = root->AddComponent<RigidBody>(); }},
        {"a nearer body", [&] { ownBody = collider->GetSceneObject().AddComponent<RigidBody>(); }},
        {"the nearer body disabled", [&] { ownBody->SetEnabled(false); }},
        {"and enabled again", [&] { ownBody->SetEnabled(true); }},
        {"the nearer body destroyed", [&] { Destroy(ownBody); }},
        {"moved under a parent without a body",
         [&] { collider->GetTransform().SetParent(&other->GetTransform()); }},
        {"back under the root", [&] { collider->GetTransform().SetParent(&middle->GetTransform()); }},
        {"the middle moved out", [&] { middle->GetTransform().SetParent(nullptr); }},
        {"the middle put back", [&] { middle->GetTransform().SetParent(&root->GetTransform()); }},
        {"the root body disabled", [&] { rootBody->SetEnabled(false); }},
    };
    // Asking before any change makes the collider keep the answer "no body", which the first step
    // must then replace.
    EXPECT_EQ(collider->AttachedRigidbody(), nullptr);
    for (const auto& [what, change] : steps) {
        change();
        EXPECT_EQ(collider->AttachedRigidbody(), walk()) << what;
        // The second ask may be served from what the first one kept, and must agree as well.
        EXPECT_EQ(collider->AttachedRigidbody(), walk()) << what << ", asked twice";
    }
}

// Rays through a scene spread over several layers of cells, in every direction, find what a test of every
// collider finds: the grid walk (its cells taller than wide) never skips a cell a hit lies in.
TEST_F(RaycastTest, GridWalkFindsWhatTestingEveryColliderFinds) {
    // A fixed seed keeps the scene and rays the same from run to run, so a reported ray number can
    // be traced again.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-14, 14), height(-13, 13), unit(-1, 1), size(0.2f, 3.0f);
    std::vector<Collider*> all;
    for (int i = 0; i < 300; ++i) {
        // Braces evaluate the draws from left to right; in a plain argument list their order would
        // be up to the compiler.
        const Vector3 at{coord(rng), height(rng), coord(rng)};
        // By i % 3 the scene holds 100 spheres, 100 unturned boxes and 100 boxes turned about y.
        if (i % 3 == 0) {
            all.push_back(Sphere("S" + std::to_string(i), at, size(rng) * 0.5f));
        } else {
            BoxCollider* box = Box("B" + std::to_string(i), at, {size(rng), size(rng), size(rng)});
            if (i % 3 == 2)
                box->GetTransform().SetRotation(glm::angleAxis(unit(rng) * 3.0f, Vector3{0, 1, 0}));
            all.push_back(box);
        }
    }
    int hits = 0;
    for (int r = 0; r < 1500; ++r) {
        // Origins spread half as far again as the colliders' centres, so rays also start outside
        // the crowded region and have to enter it.
        const Vector3 origin{coord(rng) * 1.5f, height(rng) * 1.5f, coord(rng) * 1.5f};
        Vector3 dir{unit(rng), unit(rng), unit(rng)};
        if (r % 4 == 0) dir.y = 0;                // level rays, as the game casts them
        if (r % 4 == 1) dir = {0, unit(rng), 0};  // straight up or down through the layers
        // Too short to normalise reliably, so there is no sound direction to compare.
        if (glm::length(dir) < 1e-3f) continue;
        // Since 4 and 5 share no factor, the limited rays fall on each of the direction kinds
        // above.
        const float maxDistance = r % 5 == 0 ? 8.0f : Physics::kInfinity;
        const Vector3 unitDir = glm::normalize(dir);
        Collider* nearest = nullptr;
        float best = maxDistance;
        for (Collider* c : all) {
            RayShapeHit h;
            // The limit shrinks to the best hit so far. The first hit is taken even when it lies
            // exactly at the limit, which a bare "less than" would refuse; after that a tie keeps
            // the earlier collider.
            if (RayShape(origin, unitDir, best, c->ComputeWorldShape(), h) &&
                (nearest == nullptr || h.distance < best)) {
                nearest = c;
                best = h.distance;
            }
        }
        RaycastHit hit;
        // Raycast gets the raw direction while the reference used the unit one, so its own
        // normalising is tested too.
        const bool found = Physics::Raycast(origin, dir, hit, maxDistance);
        ASSERT_EQ(found, nearest != nullptr) << "ray " << r;
        if (!found) continue;
        ++hits;
        EXPECT_EQ(hit.collider, nearest) << "ray " << r;
        // The tolerance grows with distance beyond 1: at 20 units it is 0.0004.
        EXPECT_NEAR(hit.distance, best, 2e-5f * std::max(1.0f, best)) << "ray " << r;  // two ways of summing
    }
    // Guards against an empty success: if almost every ray missed, the comparisons above would
    // prove little.
    EXPECT_GT(hits, 200);
}

// A ray brings up to date only the moved colliders on its own layers; the others wait, and a later ray on
// their layers, or the next step, still sees them where they are now.
TEST_F(RaycastTest, ARayOnSomeLayersLeavesTheOthersToTheNextLook) {
    constexpr int kA = 9, kB = 12;
    BoxCollider* a = Box("A", {5, 0, 0}, {1, 1, 1}, false, kA);
    BoxCollider* b = Box("B", {7, 0, 0}, {1, 1, 1}, false, kB);
    // The zone stands off the x axis, so rays along x do not meet it although it shares A's layer.
    BoxCollider* zone = Box("Zone", {0, 0, 20}, {2, 2, 2}, true, kA);
    Listen(zone);
    Step();
    const int maskA = 1 << kA, maskB = 1 << kB;
    // Returns -1 for a miss, which no real distance can equal.
    const auto distance = [&](int mask) {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Physics::kInfinity, mask) ? hit.distance : -1.0f;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        float alongA, alongB;  // where rays on either layer alone meet something afterwards
    };
    // The changes add up from case to case. Along x, A at 3 is met at 2.5 until the last case. B
    // at 9 gives 8.5, then at 6 gives 5.5; its two moves count only by the last. Turned a quarter
    // about y, its length of 3 in z lies along x, giving 6 - 1.5 = 4.5.
    const Case cases[] = {
        {"both moved",
         [&] {
             a->GetTransform().SetPosition({3, 0, 0}), b->GetTransform().SetPosition({9, 0, 0});
         },
         2.5f, 8.5f},
        {"b moved twice",
         [&] {
             b->GetTransform().SetPosition({4, 0, 0}), b->GetTransform().SetPosition({6, 0, 0});
         },
         2.5f, 5.5f},
        {"b turned a quarter and stretched",
         [&] {
             b->GetTransform().SetRotation(glm::angleAxis(glm::half_pi<float>(), Vector3{0, 1, 0}));
             b->SetSize({1, 1, 3});
         },
         2.5f, 4.5f},
        {"b put on a's layer",
         [&] {
             // B keeps its length of 3 in z, so it must be turned back first: at x = 2 it is then
             // met at 1.5, where the turned box would be met at 0.5.
             b->GetTransform().SetRotation(math::kIdentity);
             b->GetTransform().SetPosition({2, 0, 0});
             // B leaves its old layer's rays with nothing and becomes the nearer of two on A's
             // layer.
             b->GetSceneObject().SetLayer(kA);
         },
         1.5f, -1.0f},
    };
    for (const Case& c : cases) {
        c.change();
        // Asked one layer at a time, in both orders, each ray sees what is there now.
        for (const bool aFirst : {true, false}) {
            const float first = distance(aFirst ? maskA : maskB);
            const float second = distance(aFirst ? maskB : maskA);
            const float gotA = aFirst ? first : second, gotB = aFirst ? second : first;
            EXPECT_NEAR(gotA, c.alongA, 1e-4f) << c.what;
            EXPECT_NEAR(gotB, c.alongB, 1e-4f) << c.what;  // -1: nothing on that layer is met
        }
    }
    // A collider left behind by rays on other layers still enters a trigger at the next step.
    distance(maskB);
    // A moves between two rays that do not look at its layer, so neither has reason to refresh it
    // and the step has to.
    a->GetTransform().SetPosition({0, 0, 20});
    distance(maskB);
    Step();
    // Only the zone has a listener, so the pair shows up as one line; B at x = 2 is nowhere near
    // it.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone.Enter(A)"}));
}

}  // namespace
