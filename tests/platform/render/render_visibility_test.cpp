/*
 * Runs engine frames over small worlds of cameras and boxes and checks when a renderer counts as
 * seen. A typical test places a camera and a box, moves or switches something, runs a frame, then
 * reads how many times the box's behaviours were told that they came into or left view. The counts
 * add up over a test, so an expected number depends on the steps before it. The tests at the end
 * run no frames: they read world boxes, the main camera and screen conversions straight after a
 * change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/scene/instantiate.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Counts calls instead of keeping a flag, so a hook called twice for one change shows as a wrong
// total and not just as the same state.
class VisibilityCounter : public Behaviour {
public:
    int visible = 0;
    int invisible = 0;
    void OnBecameVisible() override { ++visible; }
    void OnBecameInvisible() override { ++invisible; }
};

class VisibilityTest : public EngineTest {
public:
    // The camera stays at the origin looking along +z unless a test moves it.
    Camera* MakeCamera(bool ortho = false) {
        auto* o = SceneObject::Create("cam");
        auto* c = o->AddComponent<Camera>();
        c->orthographic = ortho;
        c->fieldOfView = 60;
        c->orthographicSize = 5;
        c->nearClipPlane = 0.3f;
        c->farClipPlane = 100;
        // A fixed aspect of 1 makes the view as wide as it is high, so the same edge offset serves
        // for left, right, top and bottom, whatever the screen size.
        c->SetAspect(1);
        return c;
    }
    // A unit cube (half size 0.5) with a counter.
    VisibilityCounter* MakeBox(Vector3 at, SceneObject** out = nullptr) {
        // The counter is on the box's own object before the next frame runs, so it hears the first
        // pass that sees the box. Pass out when the test also needs to move, switch or destroy the
        // object.
        auto* o = SceneObject::Create("box");
        o->GetTransform().SetPosition(at);
        o->AddComponent<MeshRenderer>();
        if (out != nullptr) *out = o;
        return o->AddComponent<VisibilityCounter>();
    }
};

// Tests step 0.01 from the touching position along outward, or against it, to get a box just out
// of view or just in it.
struct EdgeCase {
    const char* side;
    Vector3 inside;   // a box centre whose box just touches the frustum from this side
    Vector3 outward;  // unit step away from the frustum
};

// Perspective camera at the origin looking along +z, 60 degrees, square: side planes |x| = z tan 30.
// A unit box at depth 10 touches the right plane when its lower-x, upper-z corner lies on it.
std::vector<EdgeCase> PerspectiveEdges() {
    const float t = std::tan(30.0f * math::kDeg2Rad);
    // With t = 0.577 this is 5.774 + 0.789 = 6.562. The box's lower-x, upper-z corner is then at x
    // = 6.062, z = 10.5, and 10.5 * 0.577 = 6.062 puts it on the plane. The 0.5 * t part is there
    // because the far face of the box, at 10.5, meets a wider frustum than its centre does.
    const float side = t * 10 + 0.5f * (1 + t);
    return {
        {"right", {side, 0, 10}, {1, 0, 0}},       {"left", {-side, 0, 10}, {-1, 0, 0}},
        {"top", {0, side, 10}, {0, 1, 0}},         {"bottom", {0, -side, 10}, {0, -1, 0}},
        {"near", {0, 0, 0.3f - 0.5f}, {0, 0, -1}}, {"far", {0, 0, 100.5f}, {0, 0, 1}},
    };
}

// Near and far need no slope: a centre at z = -0.2 puts the box's front face on the near plane at
// 0.3, and one at 100.5 puts its back face on the far plane at 100.
TEST_F(VisibilityTest, PerspectiveFrustumIsExactAtEverySide) {
    MakeCamera();
    for (const EdgeCase& c : PerspectiveEdges()) {
        SCOPED_TRACE(c.side);
        SceneObject* box = nullptr;
        // The box starts outside, for the right side at x = 6.572, so the first frame must report
        // nothing. The 0.02 step to the inside then has to give exactly one call.
        VisibilityCounter* counter = MakeBox(c.inside + c.outward * 0.01f, &box);
        Frame();
        EXPECT_FALSE(box->GetComponent<MeshRenderer>()->IsVisible());
        EXPECT_EQ(counter->visible, 0);
        // Entering: the frame it crosses the edge.
        box->GetTransform().SetPosition(c.inside - c.outward * 0.01f);
        Frame();
        EXPECT_EQ(counter->visible, 1);
        EXPECT_TRUE(box->GetComponent<MeshRenderer>()->IsVisible());
        box->GetTransform().SetPosition(c.inside + c.outward * 0.01f);
        Frame();
        EXPECT_EQ(counter->invisible, 1);
        // Taken away so that the next side starts with just the camera in the world.
        Destroy(box);
    }
}

TEST_F(VisibilityTest, OrthographicFrustumIsExactAtEverySide) {
    auto* cam = MakeCamera(true);
    // Moving the camera back to z = -10 shifts the depth limits too: the near plane is at -9.7 and
    // the far plane at 90, which gives the centres -10.2 and 90.5 below.
    cam->GetTransform().SetPosition({0, 0, -10});
    // Half height 5, half width 5: a unit box touches a side at centre offset 5.5.
    const std::vector<EdgeCase> cases = {
        {"right", {5.5f, 0, 0}, {1, 0, 0}},
        {"left", {-5.5f, 0, 0}, {-1, 0, 0}},
        {"top", {0, 5.5f, 0}, {0, 1, 0}},
        {"bottom", {0, -5.5f, 0}, {0, -1, 0}},
        {"near", {0, 0, -10 + 0.3f - 0.5f}, {0, 0, -1}},
        {"far", {0, 0, 90.5f}, {0, 0, 1}},
    };
    // Unlike the perspective test, this one checks the way in and not the way out again.
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.side);
        SceneObject* box = nullptr;
        VisibilityCounter* counter = MakeBox(c.inside + c.outward * 0.01f, &box);
        Frame();
        EXPECT_EQ(counter->visible, 0);
        box->GetTransform().SetPosition(c.inside - c.outward * 0.01f);
        Frame();
        EXPECT_EQ(counter->visible, 1);
        Destroy(box);
    }
}

TEST_F(VisibilityTest, RotatedCameraUsesItsOwnAxes) {
    auto* cam = MakeCamera();
    cam->GetTransform().SetEulerAngles({0, 90, 0});  // now looking along +x
    VisibilityCounter* ahead = MakeBox({10, 0, 0});
    // After the turn this box is beside the camera, at depth 0 and 10 units off its axis. It would
    // be in plain view if the pass still looked along the world's +z.
    VisibilityCounter* behind = MakeBox({0, 0, 10});
    Frame();
    EXPECT_EQ(ahead->visible, 1);
    EXPECT_EQ(behind->visible, 0);
}

// Both cameras have the same pose, so both see the box. Being seen means seen by at least one
// camera: the box is told on the change from none to some and back, not once per camera.
TEST_F(VisibilityTest, EachChangeIsReportedOnceWhateverTheNumberOfCameras) {
    MakeCamera();
    Camera* second = MakeCamera();
    SceneObject* box = nullptr;
    VisibilityCounter* counter = MakeBox({0, 0, 10}, &box);
    Frames(5);
    EXPECT_EQ(counter->visible, 1);
    EXPECT_EQ(counter->invisible, 0);
    second->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(counter->invisible, 0) << "still seen by the first camera";
    box->GetTransform().SetPosition({0, 0, -10});
    Frames(3);
    EXPECT_EQ(counter->invisible, 1);
    box->GetTransform().SetPosition({0, 0, 10});
    Frames(3);
    EXPECT_EQ(counter->visible, 2);
}

TEST_F(VisibilityTest, DisabledRendererOrCameraStopsBeingSeen) {
    Camera* cam = MakeCamera();
    SceneObject* box = nullptr;
    VisibilityCounter* counter = MakeBox({0, 0, 10}, &box);
    Frame();
    // The object stays active here and its counter enabled, so the counter hears that the box left
    // the view. Switching off the whole object, as in the next test, is silent.
    box->GetComponent<MeshRenderer>()->SetEnabled(false);
    Frame();
    EXPECT_EQ(counter->invisible, 1);
    box->GetComponent<MeshRenderer>()->SetEnabled(true);
    Frame();
    EXPECT_EQ(counter->visible, 2);
    // The box itself has not changed. With no active camera left it is seen by none, and that
    // counts as leaving the view.
    cam->GetSceneObject().SetActive(false);
    Frame();
    EXPECT_EQ(counter->invisible, 2);
}

TEST_F(VisibilityTest, SwitchedOffObjectResetsSilentlyAndIsSeenAgainWhenBack) {
    MakeCamera();
    SceneObject* box = nullptr;
    VisibilityCounter* counter = MakeBox({0, 0, 10}, &box);
    Frame();
    box->SetActive(false);
    Frame();
    EXPECT_EQ(counter->invisible, 0) << "a pooled object put away must not hear it left the view";
    box->SetActive(true);
    Frame();
    // A count of 2 shows that the seen state was cleared while the object was off. Had it been
    // kept, coming back would be no change and the count would stay at 1.
    EXPECT_EQ(counter->visible, 2);
}

// Returns its object to "the pool" (switches it off) when it leaves the view, like a bullet.
class ReturnsWhenUnseen : public Behaviour {
public:
    int returns = 0;
    // Switches off its own object from inside the visibility pass, so the pass has to cope with
    // activity changing while it is still telling other objects.
    void OnBecameInvisible() override {
        ++returns;
        GetSceneObject().SetActive(false);
    }
};

TEST_F(VisibilityTest, HooksMaySwitchOffOrDestroyDuringThePass) {
    MakeCamera();
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 4; ++i) {
        auto* o = SceneObject::Create("b");
        o->GetTransform().SetPosition({0, 0, 10});
        o->AddComponent<MeshRenderer>();
        o->AddComponent<ReturnsWhenUnseen>();
        boxes.push_back(o);
    }
    Frame();
    for (auto* o : boxes)
        o->GetTransform().SetPosition({0, 0, -10});
    // One box is destroyed in the same frame in which the others leave the view, so the pass meets
    // both kinds of change together. The pointer boxes[3] must not be used after this, which is
    // why the loop below stops at 3.
    Destroy(boxes[3]);
    Frame();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(boxes[static_cast<size_t>(i)]->GetComponent<ReturnsWhenUnseen>()->returns, 1);
    Frames(3);
    // The three boxes that switched themselves off still have their renderers in the list; just
    // the destroyed one is gone.
    EXPECT_EQ(game->Render().Renderers().size(), 3u);
}

// Quiet frames (nothing switched, re-parented or destroyed) only look at the renderers of active objects;
// each case changes the world after such frames in a way that moves no activity and must still be seen.
TEST_F(VisibilityTest, ChangesAfterQuietFramesAreSeenByTheNextPass) {
    // The changes are plain function pointers, so the lambdas capture nothing and get the fixture
    // and the two objects as arguments.
    struct Case {
        const char* name;
        // Returns the counter that must have heard "visible" once in the next frame.
        VisibilityCounter* (*change)(VisibilityTest& t, SceneObject& seen, SceneObject& pooled);
    };
    const Case cases[] = {
        {"a new object in view",
         [](VisibilityTest& t, SceneObject&, SceneObject&) { return t.MakeBox({1, 0, 10}); }},
        {"a renderer added to a live object",
         [](VisibilityTest&, SceneObject&, SceneObject&) {
             auto* o = SceneObject::Create("bare");
             o->GetTransform().SetPosition({0, 1, 10});
             auto* counter = o->AddComponent<VisibilityCounter>();
             // The renderer comes after the counter here, the reverse of MakeBox, so the order in
             // which the two are added must not matter.
             o->AddComponent<MeshRenderer>();
             return counter;
         }},
        {"a copy of a seen object",
         [](VisibilityTest&, SceneObject& seen, SceneObject&) {
             // The test's counter is not a registered type, so the copy gets its own.
             return Instantiate(&seen)->AddComponent<VisibilityCounter>();
         }},
        {"a pooled object's renderer re-enabled",
         [](VisibilityTest&, SceneObject&, SceneObject& pooled) {
             // This renderer was disabled before the first frame, so its counter is still at 0 and
             // the next frame must bring it to exactly 1.
             pooled.GetComponent<MeshRenderer>()->SetEnabled(true);
             return pooled.GetComponent<VisibilityCounter>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already called SetUp once and calls TearDown once at the end, so
        // ending the old engine first and then starting a new one keeps the calls paired. Object
        // pointers from the previous case are dead after this.
        TearDown();  // a fresh engine per case
        SetUp();
        MakeCamera();
        SceneObject *seen = nullptr, *pooled = nullptr, *doomed = nullptr;
        MakeBox({0, 0, 10}, &seen);
        // The object stays active with its renderer off. Re-enabling the renderer later therefore
        // changes no object's activity, which is what this case is about.
        MakeBox({0, -1, 10}, &pooled)->GetSceneObject().GetComponent<MeshRenderer>()->SetEnabled(false);
        MakeBox({0, 2, 10}, &doomed);
        Frames(3);
        // A renderer freed reorders the world's list; the pass after must still walk the right ones.
        Destroy(doomed);
        Frames(3);
        VisibilityCounter* counter = c.change(*this, *seen, *pooled);
        ASSERT_NE(counter, nullptr);
        Frame();
        EXPECT_EQ(counter->visible, 1);
        // The box that was there from the start must still be followed after the change, so it is
        // sent behind the camera and has to report that once.
        seen->GetTransform().SetPosition({0, 0, -10});
        Frame();
        EXPECT_EQ(seen->GetComponent<VisibilityCounter>()->invisible, 1);
    }
}

TEST_F(VisibilityTest, OnlyEnabledBehavioursOfTheRenderersObjectHearIt) {
    MakeCamera();
    SceneObject* box = nullptr;
    VisibilityCounter* on = MakeBox({0, 0, 10}, &box);
    auto* off = box->AddComponent<VisibilityCounter>();
    off->SetEnabled(false);
    // The child has no renderer of its own. Its counter must stay at 0, since the hooks go to the
    // renderer's object and not down to its children.
    auto* child = SceneObject::Create("child", &box->GetTransform());
    auto* childCounter = child->AddComponent<VisibilityCounter>();
    Frame();
    EXPECT_EQ(on->visible, 1);
    EXPECT_EQ(off->visible, 0);
    EXPECT_EQ(childCounter->visible, 0);
}

TEST_F(VisibilityTest, SkinnedRendererUsesItsOwnBoundsAndScaleCounts) {
    MakeCamera(true);
    auto* o = SceneObject::Create("enemy");
    // The view reaches from -5 to 5 in y. The box spans 8 - 2 = 6 upwards at first; doubling the y
    // scale makes its half height 4, so it starts at 8 - 4 = 4 and overlaps the view.
    o->GetTransform().SetPosition({0, 8, 10});
    auto* skinned = o->AddComponent<SkinnedMeshRenderer>();
    skinned->SetLocalBounds({Vector3{0}, Vector3{1, 2, 1}});
    auto* counter = o->AddComponent<VisibilityCounter>();
    Frame();
    EXPECT_EQ(counter->visible, 0) << "bottom at 6 is above the top at 5";
    o->GetTransform().SetLocalScale({1, 2, 1});
    Frame();
    EXPECT_EQ(counter->visible, 1) << "scaled bounds reach down to 4";
}

// Compares bytes because == would call 0.0 and -0.0 equal and a NaN different from itself. The
// step that sends the platform to infinity can produce NaNs, and they must match too.
bool SameBits(const Bounds& x, const Bounds& y) {
    return std::memcmp(&x.center, &y.center, sizeof x.center) == 0 &&
           std::memcmp(&x.extents, &y.extents, sizeof x.extents) == 0;
}

struct BoundsStep {
    const char* name;
    void (*apply)(Transform& platform, Transform& turret, SkinnedMeshRenderer& skinned);
};

// A renderer whose transform only moved shifts its kept box; whatever happened in between (its own moves,
// a parent's, turns, a new parent, new local bounds, a parent across zero or sent to infinity), the box it
// gives has the bits of the full formula for the matrix of the moment.
TEST_F(VisibilityTest, AShiftedBoxHasTheBitsOfOneMadeInFull) {
    // The steps run in order on the same objects and build on each other: "moved after the turn"
    // needs the turn before it, and the platform's negative scale stays in force to the end.
    static const BoundsStep steps[] = {
        {"own move", [](Transform&, Transform& t, SkinnedMeshRenderer&) { t.SetLocalPosition({1, 0.5f, 2}); }},
        {"platform moved", [](Transform& p, Transform&, SkinnedMeshRenderer&) { p.SetPosition({0, 0, 7.25f}); }},
        {"platform moved across zero", [](Transform& p, Transform&, SkinnedMeshRenderer&) { p.SetPosition({-3, -1, -7}); }},
        {"both moved", [](Transform& p, Transform& t, SkinnedMeshRenderer&) {
             p.SetPosition({0, 0, 1e5f});
             t.SetLocalPosition({-2, 0, 0});
         }},
        {"own turn", [](Transform&, Transform& t, SkinnedMeshRenderer&) { t.SetLocalEulerAngles({0, 33, 0}); }},
        {"moved after the turn", [](Transform&, Transform& t, SkinnedMeshRenderer&) { t.SetLocalPosition({0, 0, 0.1f}); }},
        {"platform turned", [](Transform& p, Transform&, SkinnedMeshRenderer&) { p.SetLocalEulerAngles({0, 90, 0}); }},
        {"platform scaled", [](Transform& p, Transform&, SkinnedMeshRenderer&) { p.SetLocalScale({2, -1, 0.5f}); }},
        {"new local bounds", [](Transform&, Transform&, SkinnedMeshRenderer& r) {
             r.SetLocalBounds({{0.25f, 1, 0}, {1, 2, 0.5f}});
         }},
        {"moved after new bounds", [](Transform& p, Transform&, SkinnedMeshRenderer&) { p.SetPosition({4, 0, 4}); }},
        {"platform sent to infinity", [](Transform& p, Transform&, SkinnedMeshRenderer&) {
             p.SetPosition({std::numeric_limits<float>::infinity(), 0, 0});
         }},
        {"platform back", [](Transform& p, Transform&, SkinnedMeshRenderer&) { p.SetPosition({4, 0, 5}); }},
        {"turret taken off the platform", [](Transform&, Transform& t, SkinnedMeshRenderer&) { t.SetParent(nullptr, true); }},
        {"moved alone", [](Transform&, Transform& t, SkinnedMeshRenderer&) { t.SetPosition({-1, -1, -1}); }},
        {"put back on", [](Transform& p, Transform& t, SkinnedMeshRenderer&) { t.SetParent(&p, false); }},
        {"platform moved again", [](Transform& p, Transform&, SkinnedMeshRenderer&) { p.SetPosition({4, 2, 5}); }},
    };
    Transform& platform = SceneObject::Create("platform")->GetTransform();
    auto* turret = SceneObject::Create("turret");
    turret->GetTransform().SetParent(&platform, false);
    auto* skinned = turret->AddComponent<SkinnedMeshRenderer>();
    // The half depth of 0 makes this a flat box, so zero extents go through the formula as well.
    skinned->SetLocalBounds({{0, 0.5f, 0}, {0.5f, 1, 0}});
    auto* cube = SceneObject::Create("barrel")->AddComponent<MeshRenderer>();
    // The cube hangs below the turret, which hangs below the platform for most of the steps. Its
    // own local position is set once, so what moves it later comes from its parents.
    cube->GetTransform().SetParent(&turret->GetTransform(), false);
    cube->GetTransform().SetLocalPosition({0, 1, 0.5f});
    const Renderer* renderers[] = {skinned, cube};
    for (const BoundsStep& step : steps) {
        step.apply(platform, turret->GetTransform(), *skinned);
        for (const Renderer* r : renderers) {
            // The expected box is made from the current matrix and does not use the kept one.
            // Asking for WorldBounds after each step also matters: it gives the renderer a box
            // from this step for the next step to start from.
            const Bounds want = r->LocalBounds().Transformed(r->GetTransform().LocalToWorldMatrix());
            EXPECT_TRUE(SameBits(r->WorldBounds(), want)) << step.name << ", " << r->GetSceneObject().GetName();
        }
    }
}

TEST_F(VisibilityTest, MainCameraIsTheFirstEnabledTaggedOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* a = MakeCamera();
    Camera* b = MakeCamera();
    EXPECT_EQ(Camera::Main(), nullptr) << "untagged cameras are not main";
    b->GetSceneObject().SetTag("MainCamera");
    // The second camera is tagged first, yet the first one created must win, so the order of
    // tagging does not decide.
    a->GetSceneObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), b);
    Destroy(&b->GetSceneObject());
    // The first camera still exists and is tagged but is disabled, so it must not be picked. No
    // frame runs after Destroy, so the destroyed camera has to drop out at once.
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(VisibilityTest, ScreenConversionsRoundTrip) {
    game->SetScreenSize(1080, 1920);
    Camera* cam = MakeCamera();
    // Drops the fixed aspect of 1 from MakeCamera so that the camera takes it from the screen:
    // 1080 / 1920 = 0.5625.
    cam->ResetAspect();
    cam->GetTransform().SetPosition({1, 2, 3});
    cam->GetTransform().SetEulerAngles({20, 30, 0});
    // A point straight ahead must land in the middle of the screen, at 540 and 960, and its z must
    // be the distance of 7 from the camera.
    const Vector3 ahead = cam->GetTransform().Position() + cam->GetTransform().Forward() * 7.0f;
    const Vector3 s = cam->WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 540, 1e-2);
    EXPECT_NEAR(s.y, 960, 1e-2);
    EXPECT_NEAR(s.z, 7, 1e-4);
    // Here z is the depth wanted, 12 units in front of the camera. The pixel is well off centre,
    // so an error in aspect or field of view would not cancel out as it does in the middle.
    const Vector3 back = cam->ScreenToWorldPoint({100, 1500, 12});
    const Vector3 again = cam->WorldToScreenPoint(back);
    EXPECT_NEAR(again.x, 100, 1e-2);
    EXPECT_NEAR(again.y, 1500, 1e-2);
    EXPECT_NEAR(again.z, 12, 1e-3);
    EXPECT_NEAR(cam->Aspect(), 1080.0f / 1920.0f, 1e-6);
    const ScreenRay ray = cam->ScreenPointToRay({100, 1500});
    // The cross product of two unit vectors has the sine of the angle between them as its length,
    // so near 0 means that the ray runs along the line from the camera to the point found for the
    // same pixel.
    EXPECT_NEAR(glm::length(glm::cross(ray.direction, glm::normalize(back - cam->GetTransform().Position()))),
                0, 1e-4);
}

}  // namespace
