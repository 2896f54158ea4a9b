// The small scene components: delayed self-destruction, the constant-width camera, the emoji camera that
// leaves its screen, the two spinners, the hierarchy separator, the collider outline and the value records.
#include <gtest/gtest.h>

#include <cmath>

#include "core/game_c.h"
#include "persistence/save_load_system.h"
#include "platform/object/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/debug_lines.h"
#include "platform/scene/json_fields.h"
#include "services/analytics_helper.h"
#include "support/engine_fixture.h"
#include "ui/base_ui_behaviour.h"
#include "utilities/auto_destroy.h"
#include "utilities/camera_constant_width.h"
#include "utilities/collider_bounds_gizmo.h"
#include "utilities/name_constants.h"
#include "utilities/object_rotate_control.h"
#include "utilities/serializable_values.h"
#include "utilities/spliter.h"
#include "utilities/ui_roation.h"
#include "utilities/unparent_emoji_render_camera.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// Gives these tests one way to build a component on a sleeping object. The caller fills in the
// fields and then calls SetActive(true), so the component's first enable reads the test's values
// instead of the defaults.
class SceneUtilitiesTest : public EngineTest {
protected:
    // Inactive while the test sets it up, so creation hooks see the designer values.
    template <typename T>
    T* MakeInactive(const std::string& name, SceneObject** out = nullptr) {
        SceneObject* o = SceneObject::Create(name);
        o->SetActive(false);
        if (out != nullptr) *out = o;
        // The object is still inactive on return. Activating it is the caller's job, through the
        // pointer written to out.
        return o->AddComponent<T>();
    }
};

// Runs on a 1080 x 2400 screen, an aspect of 0.45, while the expected values assume a design of
// 1080 x 1920, an aspect of 0.5625. The ratio between them, 1.25, is what each expected view below
// comes from.
class CameraWidthTest : public SceneUtilitiesTest {
protected:
    void ConfigureEngine(engine::EngineConfig& config) override {
        config.screenWidth = 1080;
        config.screenHeight = 2400;
    }
    // Builds a camera with its width keeper and activates the object only once both are
    // configured, since the keeper works from the view it finds at the start. The camera is left
    // in cam for the test to read, and the keeper is returned.
    CameraConstantWidth* MakeCamera(bool orthographic, float sizeOrFov, float widthOrHeight) {
        SceneObject* o = SceneObject::Create("Camera");
        o->SetActive(false);
        cam = o->AddComponent<engine::Camera>();
        // The conditional below picks one of the two fields as the target of the assignment, so
        // the same argument is a half height for an orthographic camera and an angle in degrees
        // for a perspective one.
        cam->orthographic = orthographic;
        (orthographic ? cam->orthographicSize : cam->fieldOfView) = sizeOrFov;
        auto* keep = o->AddComponent<CameraConstantWidth>();
        keep->widthOrHeight = widthOrHeight;
        o->SetActive(true);
        return keep;
    }
    // Null until MakeCamera runs, then the camera of the latest call; a test that makes several
    // sees only the last one here.
    engine::Camera* cam = nullptr;
};

}  // namespace

// Disabling the object does not cancel a destruction already under way, so the first delay still
// counts from the first activation.
TEST_F(SceneUtilitiesTest, AutoDestroyEnabledTwiceHasTwoDestructionsAndTheFirstWins) {
    SceneObject* o = nullptr;
    auto* d = MakeInactive<AutoDestroy>("Spark", &o);
    d->delayInSeconds = 0.5f;
    const engine::Ref<SceneObject> alive(o);  // the object's memory goes once it is destroyed
    o->SetActive(true);
    Frames(15);  // 0.25 s
    o->SetActive(false);
    o->SetActive(true);  // a second destruction, due at 0.75 s
    // 29 frames have run by now, about 0.483 s, just short of the 0.5 s delay.
    Frames(14);
    EXPECT_TRUE(alive);
    // 31 frames make about 0.517 s, past the first deadline but well before the second at 0.75 s.
    Frames(2);
    EXPECT_FALSE(alive);
    Frames(40);  // the second one finds nothing to do
}

TEST(CameraConstantWidthFormula, TurnsAViewIntoTheOtherAxisView) {
    // 60 degrees of vertical view on a 1080 x 1920 design is 2 atan(tan 30 * 0.5625) across.
    EXPECT_NEAR(CameraConstantWidth::CalcVerticalFov(60, 1 / 0.5625f), 35.98f, 0.01f);
    // Goes there and back through two aspects: 60 degrees becomes 35.98 across at 0.5625, and
    // tan(17.99) / 0.45 is about 0.722, whose arctangent doubled is 71.64.
    EXPECT_NEAR(CameraConstantWidth::CalcVerticalFov(CameraConstantWidth::CalcVerticalFov(60, 1 / 0.5625f), 0.45f), 71.64f,
                0.01f);
    // With an aspect of 1 both axes see the same angle, so the input comes back.
    EXPECT_NEAR(CameraConstantWidth::CalcVerticalFov(90, 1), 90, 1e-3f);
}

TEST_F(CameraWidthTest, PerspectiveOnATallerPhoneWidensTheVerticalView) {
    MakeCamera(false, 60, 0);
    Frame();
    EXPECT_NEAR(cam->fieldOfView, 71.64f, 0.01f);
    // Feeding each result into the next frame would compound the widening: 71.64 degrees would
    // already grow to about 84 on the second frame.
    Frames(10);  // steady: computed from the first frame's view, not the last one
    EXPECT_NEAR(cam->fieldOfView, 71.64f, 0.01f);
    // Back on the designed shape nothing changes.
    game->SetScreenSize(1080, 1920);
    Frame();
    EXPECT_NEAR(cam->fieldOfView, 60, 1e-3f);
}

// At 0 the width is kept, so size 10 becomes 10 * 0.5625 / 0.45 = 12.5; at 1 the height is kept
// and the size stays 10. Halfway gives 11.25, and the inputs -3 and 7 show that the blend is
// clamped to 0..1.
TEST_F(CameraWidthTest, OrthographicSizeBlendsBetweenWidthAndHeight) {
    const struct {
        float widthOrHeight, size;
    } cases[] = {{0, 12.5f}, {1, 10}, {0.5f, 11.25f}, {-3, 12.5f}, {7, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widthOrHeight);
        MakeCamera(true, 10, c.widthOrHeight);
        Frame();
        EXPECT_NEAR(cam->orthographicSize, c.size, 1e-4f);
    }
}

TEST_F(SceneUtilitiesTest, EmojiCameraLeavesItsScreenWhileShownAndSwitchesItsCameraWithIt) {
    AnalyticsHelper::ResetForNewRun();
    SceneObject* gameRoot = SceneObject::Create("Game");
    gameRoot->AddComponent<SaveLoadSystem>();
    gameRoot->AddComponent<GameC>();
    SceneObject* screenObject = SceneObject::Create("Screen");
    auto* screen = screenObject->AddComponent<Quenfel::UI::BaseUIBehaviour>();
    SceneObject* camObject = SceneObject::Create("EmojiCamera");
    camObject->SetActive(false);
    // Starts as a child of the screen with a scale of 3, so that both the move to Game and the
    // reset to scale 1 can be seen afterwards.
    SceneObject* holder = SceneObject::Create("Emoji", &screenObject->GetTransform());
    holder->GetTransform().SetLocalScale(Vector3{3});
    holder->SetActive(false);
    auto* emoji = holder->AddComponent<UnparentEmojiRenderCamera>();
    emoji->offset = {100, 0, 5};
    emoji->cam = &camObject->GetTransform();
    holder->SetActive(true);
    screen->Show();
    EXPECT_EQ(holder->GetTransform().Parent(), &gameRoot->GetTransform());
    EXPECT_EQ(holder->GetTransform().LocalScale(), Vector3{1});
    EXPECT_NEAR(glm::distance(holder->GetTransform().Position(), Vector3(100, 0, 5)), 0, 1e-4f);
    EXPECT_TRUE(camObject->ActiveSelf());
    // Hiding turns the camera off but does not bring the holder back: it stays under Game.
    screen->HideInstant();
    EXPECT_FALSE(camObject->ActiveSelf());
    EXPECT_EQ(holder->GetTransform().Parent(), &gameRoot->GetTransform());
    // Enabled again: subscribed twice, and showing twice changes nothing more.
    holder->SetActive(false);
    holder->SetActive(true);
    screen->Show();
    EXPECT_TRUE(camObject->ActiveSelf());
}

TEST_F(SceneUtilitiesTest, UIRoationSpinsAboutZAndStopsWhereItIsWhenDisabled) {
    SceneObject* o = nullptr;
    auto* spin = MakeInactive<UIRoation>("Spinner", &o);
    spin->rotationSpeed = 90;
    o->SetActive(true);
    Frames(60);  // one second
    // Rotates the local X axis and measures where it points, with 57.29578 turning radians into
    // degrees. The result lies within -180..180, so larger turns wrap around.
    auto angleZ = [&] {
        const Vector3 forward = o->GetTransform().LocalRotation() * Vector3{1, 0, 0};
        return std::atan2(forward.y, forward.x) * 57.29578f;
    };
    EXPECT_NEAR(angleZ(), 90, 0.5f);
    Frames(60);
    // A half turn may come out as 180 or -180 depending on rounding, hence the absolute value.
    EXPECT_NEAR(std::abs(angleZ()), 180, 0.5f);  // the next cycle adds the same turn
    Frames(30);
    o->SetActive(false);
    const float stopped = angleZ();
    // 150 frames at 90 degrees per second are 225 degrees, which atan2 reports as -135.
    EXPECT_NEAR(stopped, -135, 0.5f);
    Frames(30);
    EXPECT_NEAR(angleZ(), stopped, 1e-3f);
}

// At one second per 90 degree turn, a second and a half leaves the single turn resting at 90 and
// carries the looping one on to 135.
TEST_F(SceneUtilitiesTest, ObjectRotateControlTurnsOnceOrForever) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        SceneObject* o = nullptr;
        auto* r = MakeInactive<ObjectRotateControl>("Turner", &o);
        // Its fields are the designer's: set them as a data file would.
        const engine::Json fields = {{"_isLoop", loop}, {"_rotateValue", {0, 0, 90}}, {"_rotateSpeed", 1.0}};
        // The resolver refuses every object reference. The three fields are plain values, so
        // reading them must still succeed.
        engine::JsonFieldReader reader(fields, [](const std::string&, engine::Object*&, std::string&) { return false; });
        r->Reflect(reader);
        reader.Finish();
        // Stops the test here if a field was not accepted, because the angles below would then be
        // measured on default values.
        ASSERT_FALSE(reader.Failed());
        o->SetActive(true);
        Frames(90);  // a second and a half
        const Vector3 right = o->GetTransform().Rotation() * Vector3{1, 0, 0};
        const float z = std::atan2(right.y, right.x) * 57.29578f;
        EXPECT_NEAR(z, loop ? 135 : 90, 0.5f);
    }
}

TEST_F(SceneUtilitiesTest, SpliterHandsItsChildrenToItsParentOnTheNextFrame) {
    SceneObject* group = SceneObject::Create("Group");
    SceneObject* sep = SceneObject::Create("---- Enemies ----", &group->GetTransform());
    auto* spliter = sep->AddComponent<Spliter>();
    EXPECT_EQ(spliter->TextColor(), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(spliter->BackgroundColor(), engine::Color(0, 0, 0, 1));
    EXPECT_EQ(spliter->TextAlignment(), engine::TextAnchor::MiddleCenter);
    EXPECT_FALSE(spliter->Extend());
    SceneObject* a = SceneObject::Create("A", &sep->GetTransform());
    SceneObject* b = SceneObject::Create("B", &sep->GetTransform());
    // Moving the separator before placing A gives A a local x of 2 and a world x of 7. Only a move
    // that keeps world positions leaves 7 after the separator drops out of the chain; keeping the
    // local one would give 2.
    sep->GetTransform().SetPosition({5, 0, 0});
    a->GetTransform().SetPosition({7, 0, 0});
    Frame();
    EXPECT_EQ(sep->GetTransform().ChildCount(), 0);
    EXPECT_EQ(a->GetTransform().Parent(), &group->GetTransform());
    EXPECT_EQ(b->GetTransform().Parent(), &group->GetTransform());
    EXPECT_NEAR(a->GetTransform().Position().x, 7, 1e-5f);  // where it was
}

TEST_F(SceneUtilitiesTest, ColliderBoundsGizmoDrawsACyanBoxOnlyWhileGizmosAreOn) {
    SceneObject* o = SceneObject::Create("Crate");
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 4, 6});
    o->GetTransform().SetPosition({10, 0, 0});
    auto* gizmo = o->AddComponent<ColliderBoundsGizmo>();
    // Called by hand to fill in the collider from the same object and set isGet, which the drawing
    // below relies on.
    gizmo->OnValidate();
    EXPECT_EQ(gizmo->objCollider.Get(), box);
    EXPECT_TRUE(gizmo->isGet);
    Frame();
    EXPECT_TRUE(engine::DebugLines::Get().Lines().empty());
    engine::DebugLines::Get().gizmos = true;
    Frame();
    const auto& lines = engine::DebugLines::Get().Lines();
    // A box has 12 edges, four along each axis, so the lengths add up to 4 * (2 + 4 + 6) = 48.
    // With a width of 2 centred on x = 10, each end must lie between 9 and 11.
    ASSERT_EQ(lines.size(), 12u);
    float length = 0;
    for (const auto& l : lines) {
        EXPECT_EQ(l.color, engine::Color(0, 1, 1, 1));
        length += glm::distance(l.from, l.to);
        EXPECT_GE(std::min(l.from.x, l.to.x), 9 - 1e-4f);
        EXPECT_LE(std::max(l.from.x, l.to.x), 11 + 1e-4f);
    }
    EXPECT_NEAR(length, 4 * (2 + 4 + 6), 1e-3f);
    // Set once, it is kept even when the designer points it elsewhere.
    gizmo->objCollider = nullptr;
    // isGet is still true from the first call, so no second lookup happens and the null stays.
    gizmo->OnValidate();
    EXPECT_EQ(gizmo->objCollider.Get(), nullptr);
}

TEST(SerializableValues, ValuesGoThroughTheRecordsUnchanged) {
    const engine::Color c{0.2f, 0.4f, 0.6f, 0.8f};
    EXPECT_EQ(ToColorSerializable(c).ToColor(), c);
    const engine::Quaternion q = glm::normalize(engine::Quaternion{0.5f, 0.1f, -0.7f, 0.3f});
    const QuaternionSerializable qs = ToQuaternionSerializable(q);
    // Single components are compared as well, since a round trip alone would also pass if two
    // fields were swapped both on the way in and on the way out.
    EXPECT_EQ(qs.w, q.w);
    EXPECT_EQ(qs.x, q.x);
    EXPECT_EQ(qs.ToQuaternion(), q);
    // The two-component record's ToVector3 is compared with a Vector2, whatever its name suggests.
    EXPECT_EQ(ToVector2Serializable({1.5f, -2}).ToVector3(), engine::Vector2(1.5f, -2));
    EXPECT_EQ(ToVector3Serializable({1, 2, 3}).ToVector3(), Vector3(1, 2, 3));
    // Compares the text and not the pointers, so a change in spelling or case fails here.
    EXPECT_STREQ(ObjectTags::Player, "Player");
    EXPECT_STREQ(Animations::Idle, "Idle");
    EXPECT_STREQ(MaterialProperties::Emission, "_EmissionColor");
}
