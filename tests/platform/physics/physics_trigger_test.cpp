#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "platform/engine.h"
#include "platform/object/field_visitor.h"
#include "platform/object/time.h"
#include "platform/object/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_fixture.h"
#include "platform/physics/rigid_body.h"

using namespace engine;
using Journal = std::vector<std::string>;

namespace {

class TriggerTest : public PhysicsTest {};

TEST_F(TriggerTest, BoxSlidingThroughATriggerEntersStaysAndExits) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    BoxCollider* mover = Box("Mover", {-3, 0, 0});
    Listen(zone);
    Listen(mover);
    Step();
    EXPECT_TRUE(Take().empty());
    // Overlap runs from x = -1.5 to 1.5 (exclusive: touching faces do not count).
    const float xs[] = {-2.0f, -1.4f, 0.0f, 1.4f, 1.5f, 3.0f};
    // One entry per position above. The zone's line comes first in each pair because it was
    // registered first.
    const Journal expected[] = {
        {},
        {"Zone.Enter(Mover)", "Mover.Enter(Zone)"},
        {"Zone.Stay(Mover)", "Mover.Stay(Zone)"},
        {"Zone.Stay(Mover)", "Mover.Stay(Zone)"},
        {"Zone.Exit(Mover)", "Mover.Exit(Zone)"},
        {},
    };
    for (size_t i = 0; i < std::size(xs); ++i) {
        SCOPED_TRACE(xs[i]);
        mover->GetTransform().SetPosition({xs[i], 0, 0});
        Step();
        EXPECT_EQ(Take(), expected[i]);
    }
    // An ended pair must also be forgotten; one still held would be carried along in later steps.
    EXPECT_EQ(Physics().PairCount(), 0);
}

// A fixed step is 0.02 s. Two frames of 0.01 make one step, and a frame of 0.06 makes three, each
// with its own Stay.
TEST_F(TriggerTest, StaysRepeatEveryFixedStepNotEveryFrame) {
    Listen(Box("Zone", {0, 0, 0}, {2, 2, 2}, true));
    Box("Inside", {0, 0, 0});
    Frame(0.01f);
    EXPECT_TRUE(Take().empty());  // half a step
    Frame(0.01f);
    EXPECT_EQ(Take(), Journal{"Zone.Enter(Inside)"});
    Frame(0.06f);
    EXPECT_EQ(Take(), (Journal{"Zone.Stay(Inside)", "Zone.Stay(Inside)", "Zone.Stay(Inside)"}));
    // Of the 15 steps, 4 run and 11 are lost. Were they kept, the next frame of 0.02 would run 4
    // again instead of the single one expected.
    game->Physics().maxStepsPerFrame = 4;
    Frame(0.3f);  // 15 steps' worth, capped; the rest is dropped rather than carried over
    EXPECT_EQ(Take().size(), 4u);
    Frame(0.02f);
    EXPECT_EQ(Take().size(), 1u);
    // With time standing still no fixed step comes due, so even a long frame raises nothing.
    game->GetTime().timeScale = 0;
    Frame(0.1f);
    EXPECT_TRUE(Take().empty());
}

struct LeaveCase {
    const char* name;
    // Takes the mover out of the world in its own way, while it still overlaps the zone.
    std::function<void(BoxCollider& mover)> leave;
    // The mover's own journal is switched off or gone in every case but the disabled collider.
    Journal expected;
};

// Whichever way the mover goes, the zone must hear one Exit, in the following step. The mover
// hears its own only where its object and journal stay alive and active, as when just the collider
// is disabled or destroyed.
TEST_F(TriggerTest, ColliderLeavingWhileInsideEndsItsPairWithAnExit) {
    const LeaveCase cases[] = {
        {"collider disabled",
         [](BoxCollider& m) { m.SetEnabled(false); },
         {"Zone.Exit(Mover)", "Mover.Exit(Zone)"}},
        {"object switched off",
         [](BoxCollider& m) { m.GetSceneObject().SetActive(false); },
         {"Zone.Exit(Mover)"}},
        {"parent switched off",
         [](BoxCollider& m) { m.GetTransform().Parent()->GetSceneObject().SetActive(false); },
         {"Zone.Exit(Mover)"}},
        {"object destroyed", [](BoxCollider& m) { Destroy(&m.GetSceneObject()); }, {"Zone.Exit(Mover)"}},
        {"collider destroyed", [](BoxCollider& m) { Destroy(&m); }, {"Zone.Exit(Mover)", "Mover.Exit(Zone)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        SceneObject* holder = SceneObject::Create("Holder");
        BoxCollider* mover = Box("Mover", {0, 0, 0});
        // The holder exists in every case but matters in one: switching it off makes the mover
        // inactive from above.
        mover->GetTransform().SetParent(&holder->GetTransform());
        Listen(zone);
        Listen(mover);
        Step();
        // Makes sure the pair really began, one Enter on each side; otherwise the exits below
        // would have nothing to end.
        ASSERT_EQ(Take().size(), 2u);
        c.leave(*mover);
        EXPECT_TRUE(Take().empty()) << "exits wait for the next step";
        Step();
        EXPECT_EQ(Take(), c.expected);
        Step();
        EXPECT_TRUE(Take().empty()) << "exactly one exit";
        EXPECT_EQ(Physics().PairCount(), 0);
        Destroy(&zone->GetSceneObject());
        // A mover left over from one case would pair with the next zone and upset the count of two
        // events.
        Destroy(holder);
        Step();
        Take();
    }
}

// Here the trigger leaves and the solid box listens, the reverse of the cases above. The zone has
// no journal, so only the mover's lines appear.
TEST_F(TriggerTest, TriggerSwitchedOffEndsPairsTooAndComingBackEntersAgain) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    Listen(Box("Mover", {0, 0, 0}));
    Step();
    EXPECT_EQ(Take(), Journal{"Mover.Enter(Zone)"});
    zone->SetEnabled(false);
    Step();
    EXPECT_EQ(Take(), Journal{"Mover.Exit(Zone)"});
    zone->SetEnabled(true);
    Step();
    EXPECT_EQ(Take(), Journal{"Mover.Enter(Zone)"});
    // Off and on between two steps: the old pair ends before the new one starts.
    zone->SetEnabled(false);
    zone->SetEnabled(true);
    Step();
    // An off and on within one step is not smoothed into a Stay: the listener sees the pair end
    // and a new one begin, in that order.
    EXPECT_EQ(Take(), (Journal{"Mover.Exit(Zone)", "Mover.Enter(Zone)"}));
}

// Stands in for an enemy: destroys whatever turret it touches.
class Wrecker : public Behaviour {
public:
    // Destroys from inside a handler, that is, while the step is still handing out events.
    void OnTriggerEnter(Collider& other) override {
        if (other.CompareTag("Turret")) Destroy(&other.GetSceneObject());
    }
};

// Stands in for a spawn point: occupied while a "Turret" collider is inside.
class Occupancy : public Behaviour {
public:
    bool occupied = false;
    // Read from the departing collider during the exit, so it proves that a destroyed object's tag
    // can still be read at that moment.
    std::string lastExitTag;
    void OnTriggerEnter(Collider& other) override {
        if (other.CompareTag("Turret")) occupied = true;
    }
    void OnTriggerExit(Collider& other) override {
        lastExitTag = other.GetTag();
        if (other.CompareTag("Turret")) occupied = false;
    }
};

// Spawn and turret are paired first. The enemy then arrives over both, and its handler destroys
// the turret in the middle of the step. The spawn must still get its Exit in that same step, or it
// would stay occupied by something that no longer exists.
TEST_F(TriggerTest, ColliderDestroyedInsideAHandlerStillEndsEveryPairItHad) {
    BoxCollider* spawn = Box("Spawn", {0, 0, 0}, {2, 2, 2}, true);
    auto* occupancy = spawn->GetSceneObject().AddComponent<Occupancy>();
    BoxCollider* turret = Box("Turret", {0, 0, 0});
    turret->GetSceneObject().SetTag("Turret");
    Step();
    ASSERT_TRUE(occupancy->occupied);
    // Starts at x = 5, clear of the others, and is moved only once its handler is in place, so the
    // meeting falls in the step under test.
    BoxCollider* enemy = Box("Enemy", {5, 0, 0}, {1, 1, 1}, true);
    enemy->GetSceneObject().AddComponent<Wrecker>();
    enemy->GetTransform().SetPosition({0.5f, 0, 0});
    // One frame: the enemy meets the turret and destroys it; the spawn point hears of it before the turret's
    // memory goes at the end of the frame.
    Step();
    EXPECT_FALSE(occupancy->occupied);
    EXPECT_EQ(occupancy->lastExitTag, "Turret");
    EXPECT_EQ(Physics().PairCount(), 1);  // spawn and enemy
    Step();
    EXPECT_EQ(Physics().PairCount(), 1);
}

// Pairs are kept per collider, not per object. One journal on the shared object hears both, hence
// four lines for two pairs.
TEST_F(TriggerTest, TwoCollidersOfOneObjectEnterTheSameTriggerSeparately) {
    Listen(Box("Zone", {0, 0, 0}, {4, 2, 2}, true));
    BoxCollider* first = Box("Pair", {-1, 0, 0});
    auto* second = first->GetSceneObject().AddComponent<BoxCollider>();
    // The offset is local: with the object at x = -1, this collider's centre lies at x = 1, also
    // inside the zone, which runs from -2 to 2.
    second->SetCenter({2, 0, 0});
    Listen(first);
    Step();
    EXPECT_EQ(Take(),
              (Journal{"Zone.Enter(Pair)", "Pair.Enter(Zone)", "Zone.Enter(Pair)", "Pair.Enter(Zone)"}));
    // Moving the object so that only the second collider stays inside ends the first one's pair alone.
    first->GetTransform().SetPosition({-2.5f, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Journal{"Zone.Exit(Pair)", "Pair.Exit(Zone)", "Zone.Stay(Pair)", "Pair.Stay(Zone)"}));
    EXPECT_EQ(Physics().PairCount(), 1);
}

// A step refreshes only the colliders whose transforms reported a change: every way a pose changes must
// reach the right collider, and no other. Each case arranges a scene beside a listening zone at the origin
// and returns what then moves something into the zone.
struct FollowCase {
    const char* name;
    // Runs before the first step and returns the move to make after it. What the returned function
    // captures must therefore outlive the arranging call, which is why the cases capture object
    // pointers by value.
    std::function<std::function<void()>(PhysicsTest&)> arrange;
    Journal expected;
};

// GoogleTest finds this by argument type and uses it to show the parameter; without it a failure
// would print the raw bytes of the struct.
void PrintTo(const FollowCase& c, std::ostream* os) {
    *os << c.name;
}

class FollowTest : public PhysicsTest, public ::testing::WithParamInterface<FollowCase> {};

// The first Step and Take settle the scene and throw away its events, so the journal compared at
// the end holds only what the move caused.
TEST_P(FollowTest, ColliderFollowsItsTransform) {
    Listen(Box("Zone", {0, 0, 0}, {2, 2, 2}, true));
    const auto move = GetParam().arrange(*this);
    Step();
    Take();
    move();
    Step();
    EXPECT_EQ(Take(), GetParam().expected);
}

// Two colliders on one object, the first or the last registered switched off: the other must still follow
// the object.
std::function<void()> TwinWithOneOff(PhysicsTest& t, bool firstOff) {
    BoxCollider* first = t.Box("Twin", {5, 0, 0});
    // Both operands need one common type for the conditional to compile, hence the cast of the
    // first to the base class; the second then converts by itself.
    auto* second = first->GetSceneObject().AddComponent<BoxCollider>();
    (firstOff ? static_cast<Collider*>(first) : second)->SetEnabled(false);
    // Moves the shared object through the first collider, even when that one is switched off.
    // Exactly one Enter is expected, from the collider still enabled.
    return [first] { first->GetTransform().SetPosition({0, 0, 0}); };
}

const FollowCase kFollowCases[] = {
    {"ParentMoved",
     [](PhysicsTest& t) -> std::function<void()> {
         SceneObject* parent = SceneObject::Create("Parent");
         // Parenting keeps the child's place in the world at x = 5, so moving the parent by -5
         // brings it to the origin without touching its own transform.
         t.Box("Child", {5, 0, 0})->GetTransform().SetParent(&parent->GetTransform());
         return [parent] { parent->GetTransform().SetPosition({-5, 0, 0}); };
     },
     {"Zone.Enter(Child)"}},
    {"GrandparentTurned",
     [](PhysicsTest& t) -> std::function<void()> {
         // The leaf ends up 5 in front of this object along z. Half a turn about y puts it 5
         // behind instead: from z = 10 to z = 0, inside the zone. The change must pass through the
         // unmoved middle object.
         SceneObject* top = SceneObject::Create("Top");
         top->GetTransform().SetPosition({0, 0, 5});
         SceneObject* middle = SceneObject::Create("Middle", &top->GetTransform());
         t.Box("Leaf", {0, 0, 10})->GetTransform().SetParent(&middle->GetTransform());
         return [top] { top->GetTransform().SetEulerAngles({0, 180, 0}); };
     },
     {"Zone.Enter(Leaf)"}},
    {"ReparentedWithoutKeepingItsPlace",
     [](PhysicsTest& t) -> std::function<void()> {
         SceneObject* holder = SceneObject::Create("Holder");
         holder->GetTransform().SetPosition({-5, 0, 0});
         BoxCollider* c = t.Box("Moved", {5, 0, 0});
         // With false the box keeps its local position of 5, which under a holder at -5 means the
         // origin. The new parent alone moves it.
         return [holder, c] { c->GetTransform().SetParent(&holder->GetTransform(), false); };
     },
     {"Zone.Enter(Moved)"}},
    {"FirstOfTwoCollidersRemoved",
     [](PhysicsTest& t) { return TwinWithOneOff(t, true); },
     {"Zone.Enter(Twin)"}},
    {"LastOfTwoCollidersRemoved",
     [](PhysicsTest& t) { return TwinWithOneOff(t, false); },
     {"Zone.Enter(Twin)"}},
    {"RecordOfARemovedColliderTakenByAnother",
     [](PhysicsTest& t) -> std::function<void()> {
         BoxCollider* gone = t.Box("Gone", {5, 0, 0});
         // Disabled, not destroyed: its object lives on and can still move after the record has
         // passed to another collider.
         gone->SetEnabled(false);
         t.Step();  // its record is released here, and the next collider takes it
         BoxCollider* taker = t.Box("Taker", {-5, 0, 0});
         return [gone, taker] {
             // Both objects move into the zone, but only the taker may enter. If the old object
             // still pointed at the reused record, its change would be credited to the wrong
             // collider.
             gone->GetTransform().SetPosition({0, 0, 0});
             taker->GetTransform().SetPosition({0.5f, 0, 0});
         };
     },
     {"Zone.Enter(Taker)"}},
};

// The case name becomes part of the test's name, where GoogleTest accepts only letters, digits and
// underscores; new cases need a unique name without spaces.
INSTANTIATE_TEST_SUITE_P(Moves, FollowTest, ::testing::ValuesIn(kFollowCases),
                         [](const auto& c) { return std::string(c.param.name); });

// The broadphase's promise: at the same density, each moved collider is tested against about as many others
// in a scene ten times larger. Counted, not timed, so that a degraded grid (everything in one cell, on the
// oversized list, or scanned whole) fails here on any machine.
TEST_F(TriggerTest, SearchWorkPerMovedColliderStaysFlatAsTheSceneGrows) {
    // Builds a scene of the given size, moves a tenth of it, and returns how many candidates were
    // tested per moved collider on average.
    const auto testedPerMover = [&](int count, bool strip) {
        // A fixed seed makes the scene the same from run to run, so a failure can be repeated.
        std::mt19937 rng(7);
        // One box per 4 square units, on a square or on a strip 8 units wide.
        const float area = 4.0f * static_cast<float>(count);
        // 500 boxes get an area of 2000: about 44.7 by 44.7 as a square, or 250 by 8 as a strip.
        // Growing the count lengthens the scene but keeps its density.
        const float width = strip ? 8.0f : std::sqrt(area);
        std::uniform_real_distribution<float> x(0, area / width), z(0, width);
        std::vector<BoxCollider*> boxes;
        for (int i = 0; i < count; ++i)
            boxes.push_back(Box("B", {x(rng), 0.5f, z(rng)}, {1, 1, 1}, true));
        Step();
        // A small shift for the first tenth only. The rest stay still and must not search.
        for (int i = 0; i < count / 10; ++i)
            boxes[static_cast<size_t>(i)]->GetTransform().Translate({0.04f, 0, 0});
        Step();
        // Read before the clean-up below, whose step would be a search of its own.
        const auto search = Physics().LastSearch();
        // Exactly the moved boxes may search, 50 out of 500. This also keeps the division below
        // from dividing by zero.
        EXPECT_EQ(search.searchers, count / 10);
        for (BoxCollider* b : boxes)
            Destroy(&b->GetSceneObject());
        Step();
        return static_cast<double>(search.candidates) / search.searchers;
    };
    for (bool strip : {false, true}) {
        SCOPED_TRACE(strip ? "strip" : "square");
        const double small = testedPerMover(500, strip);
        const double large = testedPerMover(5000, strip);
        // Guards the comparison: if nothing were counted, both figures would be zero or close to
        // it and say nothing about the search.
        EXPECT_GT(small, 1.0);
        // The scene is ten times larger but the work per mover may rise by at most 30 percent.
        // Testing against every other box would raise it about tenfold.
        EXPECT_LT(large, small * 1.3);
    }
}

TEST_F(TriggerTest, ColliderTeleportedAcrossATriggerInOneStepRaisesNothing) {
    // Overlaps are sampled at each step, not swept: a jump from one side to the other never overlaps.
    Listen(Box("Zone", {0, 0, 0}, {2, 2, 2}, true));
    // From -5 to 5 the straight path crosses the zone, yet neither end overlaps it. The second
    // step after the jump would show an event that came late.
    BoxCollider* mover = Box("Mover", {-5, 0, 0});
    Step();
    mover->GetTransform().SetPosition({5, 0, 0});
    Step();
    Step();
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerTest, WhichPairsRaiseEvents) {
    struct Case {
        const char* name;
        bool triggerA, triggerB;
        int layerA, layerB;
        bool sameObject;
        bool events;
        bool boxOnSameObject = false;  // the second collider of one object an unrotated box like the first
    };
    const Case cases[] = {
        {"trigger and solid, no bodies", true, false, 0, 0, false, true},
        {"two triggers", true, true, 0, 0, false, true},
        {"two solids", false, false, 0, 0, false, false},
        {"layers the matrix keeps apart", true, false, LayerMask::kBullet, LayerMask::kBullet, false, false},
        {"bullet and enemy", true, false, LayerMask::kBullet, LayerMask::kEnemy, false, true},
        {"two colliders of one object", true, false, 0, 0, true, false},
        {"two boxes of one object", true, true, 0, 0, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider* a = Box("A", {0, 0, 0}, {1, 1, 1}, c.triggerA, c.layerA);
        Collider* b = nullptr;
        if (c.sameObject) {
            if (c.boxOnSameObject) {
                auto* box = a->GetSceneObject().AddComponent<BoxCollider>();
                box->SetCenter({0.5f, 0, 0});
                b = box;
            } else {
                b = a->GetSceneObject().AddComponent<SphereCollider>();
            }
            b->SetTrigger(c.triggerB);
        } else {
            b = Box("B", {0.5f, 0, 0}, {1, 1, 1}, c.triggerB, c.layerB);
        }
        Listen(a);
        Step();
        EXPECT_EQ(!Take().empty(), c.events);
        Destroy(&a->GetSceneObject());
        Destroy(&b->GetSceneObject());
        Step();
        Take();
    }
}

// Checks the true shapes, not their bounds. In the corner case the sphere's centre is 0.4 from the
// box's corner along x and y, so 0.566 away and beyond the radius of 0.5, though the bounds
// overlap. Turned by 45 degrees, the box reaches 0.707 along x and meets the sphere, whose near
// side is at 1.1 - 0.5 = 0.6.
TEST_F(TriggerTest, SpheresAndRotatedBoxesOverlapExactly) {
    struct Case {
        const char* name;
        Vector3 spherePos;
        Vector3 boxEuler;
        bool overlap;
    };
    // Unit box at the origin, sphere of radius 0.5.
    const Case cases[] = {
        {"face contact only", {1.0f, 0, 0}, {0, 0, 0}, false},
        {"face overlap", {0.9f, 0, 0}, {0, 0, 0}, true},
        {"inside the bounds, off the corner", {0.9f, 0.9f, 0}, {0, 0, 0}, false},
        {"beyond the face", {1.1f, 0, 0}, {0, 0, 0}, false},
        {"corner turned towards it", {1.1f, 0, 0}, {0, 0, 45}, true},
        {"sphere inside the box", {0.1f, 0, 0}, {30, 60, 10}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider* box = Box("Box", {0, 0, 0}, {1, 1, 1}, true);
        box->GetTransform().SetEulerAngles(c.boxEuler);
        SphereCollider* ball = Sphere("Ball", c.spherePos, 0.5f);
        Listen(box);
        Step();
        EXPECT_EQ(!Take().empty(), c.overlap);
        Destroy(&box->GetSceneObject());
        Destroy(&ball->GetSceneObject());
        Step();
        Take();
    }
}

// In the first two cases the other box's nearest corner is measured along the diagonal, where the
// slanted face lies at 0.5. From 0.9 the corner is at 0.4 on both axes, or 0.566, and misses. From
// 0.8 it is at 0.3, or 0.424, and goes in.
TEST_F(TriggerTest, RotatedBoxesOverlapOnlyWhereTheirFacesReallyMeet) {
    struct Case {
        const char* name;
        Vector3 otherPos;
        Vector3 otherEuler;
        bool overlap;
        // Comes last so that cases can leave it out. The touching case sets 0, which makes the
        // diamond a plain box with its face at x = 0.5.
        float diamondYaw = 45;
    };
    // A unit box turned 45 degrees about y is a diamond reaching 0.707 along x and z; its slanted faces lie
    // 0.5 from the centre. Its bounds overlap the other box's in every case.
    const Case cases[] = {
        {"corner short of the slanted face", {0.9f, 0, 0.9f}, {0, 0, 0}, false},
        {"corner through the slanted face", {0.8f, 0, 0.8f}, {0, 0, 0}, true},
        // Turned about x: its slanted face (y + z = 1.29 here) against the diamond's top edge
        // (reaching 1.21).
        {"crossed diamonds apart", {0, 1.0f, 1.0f}, {45, 0, 0}, false},
        {"crossed diamonds through", {0, 0.9f, 0.9f}, {45, 0, 0}, true},
        {"face to face touching only", {1.0f, 0, 0}, {0, 0, 0}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider* diamond = Box("Diamond", {0, 0, 0}, {1, 1, 1}, true);
        diamond->GetTransform().SetEulerAngles({0, c.diamondYaw, 0});
        BoxCollider* other = Box("Other", c.otherPos);
        other->GetTransform().SetEulerAngles(c.otherEuler);
        Listen(diamond);
        Step();
        EXPECT_EQ(!Take().empty(), c.overlap);
        Destroy(&diamond->GetSceneObject());
        Destroy(&other->GetSceneObject());
        Step();
        Take();
    }
}

// The zone spans x from -10 to 10 and holds all three. The names contradict the order of creation,
// so sorting by name or by position would give a different journal.
TEST_F(TriggerTest, EventOrderFollowsRegistrationNotPosition) {
    Listen(Box("Zone", {0, 0, 0}, {20, 2, 2}, true));
    Box("Third", {-6, 0, 0});
    Box("First", {6, 0, 0});
    Box("Second", {0, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Journal{"Zone.Enter(Third)", "Zone.Enter(First)", "Zone.Enter(Second)"}));
}

// Enters of new pairs, stays and exits of known ones go out in one order, the pairs' own, whatever their
// kind.
TEST_F(TriggerTest, EntersStaysAndExitsOfOneStepInterleaveInPairOrder) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    BoxCollider* early = Box("Early", {10, 0, 0});
    BoxCollider* middle = Box("Middle", {0, 0, 0});
    BoxCollider* late = Box("Late", {10, 0, 0});
    BoxCollider* last = Box("Last", {0, 0, 0});
    Listen(zone);
    Step();
    EXPECT_EQ(Take(), (Journal{"Zone.Enter(Middle)", "Zone.Enter(Last)"}));
    // Early and Late arrive while Middle stays and Last leaves: the pairs' order puts each among the others.
    early->GetTransform().SetPosition({0.5f, 0, 0});
    late->GetTransform().SetPosition({-0.5f, 0, 0});
    last->GetTransform().SetPosition({10, 0, 0});
    Step();
    EXPECT_EQ(Take(),
              (Journal{"Zone.Enter(Early)", "Zone.Stay(Middle)", "Zone.Enter(Late)", "Zone.Exit(Last)"}));
    middle->GetTransform().SetPosition({10, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Journal{"Zone.Stay(Early)", "Zone.Exit(Middle)", "Zone.Stay(Late)"}));
}

// Pairs nobody listens to and nothing moves simply stay; a pair that begins among them must still take its
// place in order: it stays while it lasts and ends once, whatever quiet pairs sort after it, and when those
// move later too.
TEST_F(TriggerTest, QuietPairsLeaveANewEarlierPairItsPlace) {
    BoxCollider* mover = Box("Mover", {-10, 0, 0}, {1, 1, 1}, true);
    BoxCollider* quiet = Box("QuietA", {20, 0, 0}, {1, 1, 1}, true);
    Box("QuietB", {20.5f, 0, 0}, {1, 1, 1}, true);
    BoxCollider* target = Box("Target", {0, 0, 0});
    Listen(target);
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Physics().PairCount(), 1);
    const float xs[] = {0.5f, 0.25f, 0.0f, 5.0f};
    const Journal expected[] = {
        {"Target.Enter(Mover)"}, {"Target.Stay(Mover)"}, {"Target.Stay(Mover)"}, {"Target.Exit(Mover)"}};
    for (size_t i = 0; i < std::size(xs); ++i) {
        mover->GetTransform().SetPosition({xs[i], 0, 0});
        if (i > 0) quiet->GetTransform().SetPosition({20, 0, 0.1f * static_cast<float>(i)});
        Step();
        EXPECT_EQ(Take(), expected[i]) << "step " << i;
        EXPECT_EQ(Physics().PairCount(), i < 3 ? 2 : 1) << "step " << i;
    }
}

// Two colliders that both move every step keep one pair while they overlap: one enter, stays, one exit, in
// either registration order and whichever of them is the trigger.
TEST_F(TriggerTest, TwoMovingCollidersKeepOnePairWhileTheyOverlap) {
    for (const bool triggerFirst : {true, false}) {
        SCOPED_TRACE(triggerFirst ? "trigger registered first" : "trigger registered second");
        BoxCollider* first = Box("First", {0, 0, 0}, {1, 1, 1}, triggerFirst);
        BoxCollider* second = Box("Second", {5, 0, 0}, {1, 1, 1}, !triggerFirst);
        Listen(first);
        Step();
        EXPECT_TRUE(Take().empty());
        // Both drift along z together; the second closes in along x, stays, then leaves.
        const float xs[] = {0.5f, 0.4f, 0.3f, 3.0f};
        const Journal expected[] = {
            {"First.Enter(Second)"}, {"First.Stay(Second)"}, {"First.Stay(Second)"}, {"First.Exit(Second)"}};
        for (size_t i = 0; i < std::size(xs); ++i) {
            const float z = 0.25f * static_cast<float>(i + 1);
            first->GetTransform().SetPosition({0, 0, z});
            second->GetTransform().SetPosition({xs[i], 0, z});
            Step();
            EXPECT_EQ(Take(), expected[i]) << "step " << i;
            EXPECT_EQ(Physics().PairCount(), i < 3 ? 1 : 0) << "step " << i;
        }
        Destroy(&first->GetSceneObject());
        Destroy(&second->GetSceneObject());
        Step();
        Take();
    }
}

// A collider made and destroyed by a handler after the step leaves its record to the next collider made: that
// one is searched once, its pair enters once and stays after.
TEST_F(TriggerTest, ARecordFreedAfterTheStepServesTheNextColliderOnce) {
    class MakeAndDrop : public Behaviour {
    public:
        void OnTriggerEnter(Collider&) override {
            SceneObject* o = SceneObject::Create("Brief");
            o->GetTransform().SetPosition({50, 0, 0});
            o->AddComponent<BoxCollider>();
            Destroy(o);
        }
    };
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 2, 2}, true);
    zone->GetSceneObject().AddComponent<MakeAndDrop>();
    Box("First", {0, 0, 0});
    Step();
    EXPECT_EQ(Physics().PairCount(), 1);
    Listen(zone);
    Box("Second", {1, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Journal{"Zone.Stay(First)", "Zone.Enter(Second)"}));
    EXPECT_EQ(Physics().PairCount(), 2);
    Step();
    EXPECT_EQ(Take(), (Journal{"Zone.Stay(First)", "Zone.Stay(Second)"}));
    EXPECT_EQ(Physics().PairCount(), 2);
}

// The handler disables the collider it was told about and adds a trigger to its own object while
// events are being handed out. B's Enter must still arrive after A's, and each disabled box gets
// its Exit in the next step.
TEST_F(TriggerTest, HandlersMayDisableOrAddCollidersMidDispatch) {
    class Disabler : public Behaviour {
    public:
        void OnTriggerEnter(Collider& other) override {
            other.SetEnabled(false);
            // Sits on the zone's own object, so it cannot pair with the zone itself.
            GetSceneObject().AddComponent<BoxCollider>()->SetTrigger(true);
        }
    };
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 2, 2}, true);
    zone->GetSceneObject().AddComponent<Disabler>();
    Listen(zone);
    Box("A", {-1, 0, 0});
    Box("B", {1, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Journal{"Zone.Enter(A)", "Zone.Enter(B)"}));
    Step();
    // A and B are disabled now; the two new triggers overlap nothing but the zone on their own object.
    EXPECT_EQ(Take(), (Journal{"Zone.Exit(A)", "Zone.Exit(B)"}));
}

// Events of a quiet world go straight to the receivers found good before; a handler that changes a later
// receiver (off, gone, its object off, a second one beside it) must be heard by the very next event.
TEST_F(TriggerTest, AHandlerChangingALaterReceiverIsHeardByTheNextEvent) {
    class Meddler : public Behaviour {
    public:
        std::function<void()> once;
        void OnTriggerStay(Collider& other) override {
            if (once && other.GetName() == "A") std::exchange(once, nullptr)();
        }
    };
    struct Case {
        const char* name;
        std::function<void(TriggerJournal& b, PhysicsTest& t)> meddle;
        Journal heard;  // in the step of the meddling
    };
    const Journal withoutB{"Zone.Stay(A)", "A.Stay(Zone)", "Zone.Stay(B)"};
    const Case cases[] = {
        {"disabled", [](TriggerJournal& b, PhysicsTest&) { b.SetEnabled(false); }, withoutB},
        {"destroyed", [](TriggerJournal& b, PhysicsTest&) { Destroy(&b); }, withoutB},
        {"object off", [](TriggerJournal& b, PhysicsTest&) { b.GetSceneObject().SetActive(false); },
         withoutB},
        {"second receiver",
         [](TriggerJournal& b, PhysicsTest& t) { t.Listen(&b); },
         {"Zone.Stay(A)", "A.Stay(Zone)", "Zone.Stay(B)", "B.Stay(Zone)", "B.Stay(Zone)"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 2, 2}, true);
        auto* meddler = zone->GetSceneObject().AddComponent<Meddler>();
        Listen(zone);
        BoxCollider* a = Box("A", {-1, 0, 0});
        BoxCollider* b = Box("B", {1, 0, 0});
        Listen(a);
        TriggerJournal* heardByB = Listen(b);
        Step();
        Step();
        Take();
        meddler->once = [&] { k.meddle(*heardByB, *this); };
        Step();
        EXPECT_EQ(Take(), k.heard);
        for (Collider* c :
             {static_cast<Collider*>(zone), static_cast<Collider*>(a), static_cast<Collider*>(b)})
            Destroy(&c->GetSceneObject());
        Step();
        Take();
    }
}

class BodyTest : public PhysicsTest {};

// An impulse is divided by mass and acts at once: 10 / 2 = 5 can be read before any step. The 50
// frames make one second, so the bullet travels 5 units.
TEST_F(BodyTest, BulletGivenAnImpulseOfTenWithMassTwoMovesAtFive) {
    BoxCollider* bullet = Box("Bullet", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, true, LayerMask::kBullet);
    auto* body = bullet->GetSceneObject().AddComponent<RigidBody>();
    body->SetMass(2);
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 0});
    body->AddForce(Vector3{0, 0, 1} * 10.0f, ForceMode::Impulse);
    EXPECT_FLOAT_EQ(body->Velocity().z, 5.0f);
    Frames(50, 0.02f);
    EXPECT_NEAR(bullet->GetTransform().Position().z, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(body->Velocity().z, 5.0f);
}

// With mass 2 and a step of 0.02 s, a force gives 10 / 2 * 0.02 = 0.1 and an acceleration 10 *
// 0.02 = 0.2, while an impulse gives 5 and a velocity change 10 whatever the step. Drag of 5 takes
// away a tenth per step: 10 * (1 - 5 * 0.02) = 9.
TEST_F(BodyTest, ForceModesGravityDragAndKinematic) {
    struct Case {
        const char* name;
        ForceMode mode;
        bool gravity;
        float drag;
        bool kinematic;
        float expectedVelocityX;  // after one step of 0.02 s with (10, 0, 0) applied, mass 2
        float expectedVelocityY;
    };
    const Case cases[] = {
        {"force", ForceMode::Force, false, 0, false, 0.1f, 0},
        {"acceleration", ForceMode::Acceleration, false, 0, false, 0.2f, 0},
        {"impulse", ForceMode::Impulse, false, 0, false, 5.0f, 0},
        {"velocity change", ForceMode::VelocityChange, false, 0, false, 10.0f, 0},
        {"gravity", ForceMode::VelocityChange, true, 0, false, 10.0f, -9.81f * 0.02f},
        {"drag", ForceMode::VelocityChange, false, 5, false, 9.0f, 0},
        {"kinematic ignores forces", ForceMode::Impulse, true, 0, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = SceneObject::Create("Body");
        auto* body = o->AddComponent<RigidBody>();
        body->SetMass(2);
        body->SetUseGravity(c.gravity);
        body->SetDrag(c.drag);
        body->SetKinematic(c.kinematic);
        body->AddForce({10, 0, 0}, c.mode);
        Step();
        EXPECT_NEAR(body->Velocity().x, c.expectedVelocityX, 1e-5f);
        EXPECT_NEAR(body->Velocity().y, c.expectedVelocityY, 1e-5f);
        // The position advances by the velocity after the step's change, not before it: under the
        // plain force the body moves 0.1 * 0.02 in its first step rather than staying put.
        EXPECT_NEAR(o->GetTransform().Position().x, c.expectedVelocityX * 0.02f, 1e-5f);
        Step();
        // Only these two modes build up over time. If the force were kept, the second step would
        // double the velocity.
        if (c.mode == ForceMode::Force || c.mode == ForceMode::Acceleration) {
            EXPECT_NEAR(body->Velocity().x, c.expectedVelocityX, 1e-5f) << "a force lasts one step";
        }
        Destroy(o);
    }
}

// The bullet moves 0.2 per step and reaches 0.1 around its centre, so it overlaps the zone from z
// = 3.9 to 6.1. That is wide enough for several samples, and 60 steps carry it to about 12, well
// past the exit.
TEST_F(BodyTest, MovingBodyCarriesItsTriggerThroughAZone) {
    Listen(Box("Zone", {0, 0, 5}, {2, 2, 2}, true));
    BoxCollider* bullet = Box("Bullet", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, true, LayerMask::kBullet);
    auto* body = bullet->GetSceneObject().AddComponent<RigidBody>();
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 10});
    // Gathers the lines of every step, since only the first and last matter here and the number of
    // Stays between them is left open.
    Journal all;
    for (int i = 0; i < 60; ++i) {
        Step();
        for (auto& line : Take())
            all.push_back(line);
    }
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all.front(), "Zone.Enter(Bullet)");
    EXPECT_EQ(all.back(), "Zone.Exit(Bullet)");
}

// The visitor writes down names in the order they are reported, and the comparison is of whole
// lists. Renaming, adding or reordering a field therefore fails here, which protects data that
// refers to fields by name.
TEST_F(BodyTest, DataFieldsUseTheDesignersNames) {
    struct Names : FieldVisitor {
        std::vector<std::string> seen;
        // A null name becomes an empty string, since building a std::string from a null pointer is
        // undefined.
        void Note(const char* n) { seen.emplace_back(n ? n : ""); }
        void Value(const char* n, bool&) override { Note(n); }
        void Value(const char* n, int&) override { Note(n); }
        void Value(const char* n, float&) override { Note(n); }
        void Value(const char* n, std::string&) override { Note(n); }
        void Value(const char* n, Vector2&) override { Note(n); }
        void Value(const char* n, Vector3&) override { Note(n); }
        void Value(const char* n, Quaternion&) override { Note(n); }
        void Value(const char* n, Color&) override { Note(n); }
        void EnumValue(const char* n, int&, std::span<const char* const>) override { Note(n); }
        void Reference(const char* n, RefSlot&) override { Note(n); }
        // Answers false so as not to look into lists; records are declined in the same way below.
        bool BeginList(const char*, size_t&) override { return false; }
        void EndList() override {}
        bool BeginRecord(const char*) override { return false; }
        void EndRecord() override {}
    };
    SceneObject* o = SceneObject::Create("Thing");
    Names box, sphere, body;
    o->AddComponent<BoxCollider>()->Reflect(box);
    o->AddComponent<SphereCollider>()->Reflect(sphere);
    o->AddComponent<RigidBody>()->Reflect(body);
    EXPECT_EQ(box.seen, (std::vector<std::string>{"isTrigger", "center", "size"}));
    EXPECT_EQ(sphere.seen, (std::vector<std::string>{"isTrigger", "center", "radius"}));
    EXPECT_EQ(body.seen, (std::vector<std::string>{"mass", "drag", "useGravity", "isKinematic", "velocity"}));
}

// Lookups that fail have fixed answers: -1 for an unknown or empty name, an empty string for a
// layer with no name or a number out of range.
TEST(LayerMaskTest, NamesMasksAndTheTable) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), LayerMask::kEnemy);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    EXPECT_EQ(LayerMask::LayerToName(LayerMask::kWall), "Wall");
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // An unknown name adds no bit. Shifting by its -1 would be undefined, so it has to be dropped
    // before the mask is built.
    EXPECT_EQ(LayerMask::GetMask("Enemy", "Boss", "Nowhere"),
              (1 << LayerMask::kEnemy) | (1 << LayerMask::kBoss));
    EXPECT_FALSE(LayerMask::Contains(LayerMask::kDefaultRaycastLayers, 2));
    EXPECT_TRUE(LayerMask::Contains(LayerMask::kDefaultRaycastLayers, 31));
    // A mask has bits for layers 0 to 31, so 32 is in no mask, not even the one holding
    // everything.
    EXPECT_FALSE(LayerMask::Contains(LayerMask::kEverything, 32));
}

}  // namespace
