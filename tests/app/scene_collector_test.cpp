// What the front-end reads from the engine's render model: camera, light, settings, renderers with their
// drawn materials, particles, and canvases turned into screen-pixel UI draws. No GL needed.
#include <gtest/gtest.h>

#include "platform/object/random.h"
#include "platform/object/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scene_collector.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;
using frontend::RenderFrame;
using frontend::SceneCollector;

// Tests build a small scene with the Make helpers, usually run one engine frame, and then look at
// the RenderFrame that Collect returns. The collector is a member and lives through the whole
// test, while each Collect fills a new frame, so nothing in a result is left from an earlier one.
class SceneCollectorTest : public EngineTest {
protected:
    void ConfigureEngine(EngineConfig& c) override {
        // Half the canvas reference of 1080 x 1920 in both directions, so a canvas unit is half a
        // pixel whichever side the scaler goes by.
        c.screenWidth = 540;
        c.screenHeight = 960;
    }
    Camera* MakeCamera(Vector3 at = {0, 5, -10}) {
        auto* o = SceneObject::Create("Main Camera");
        o->SetTag("MainCamera");
        o->GetTransform().SetPosition(at);
        o->GetTransform().LookAt(Vector3{0});
        return o->AddComponent<Camera>();
    }
    // The renderer gets the material's address, so the material must live as long as the scene is
    // collected. No mesh is set here: a new renderer already has one, and a test that wants none
    // has to remove it.
    MeshRenderer* MakeCube(const char* name, Material& m, Vector3 at) {
        auto* o = SceneObject::Create(name);
        o->GetTransform().SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(&m);
        return r;
    }
    RectTransform* MakeCanvas(RenderMode mode = RenderMode::ScreenSpaceOverlay, int order = 0) {
        // Creating the object with a RectTransform is what makes the unchecked cast at the end
        // valid; with a plain transform it would be undefined behaviour.
        auto* o = SceneObject::CreateWith<RectTransform>("Canvas");
        auto* scaler = o->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        auto* c = o->AddComponent<Canvas>();
        c->renderMode = mode;
        c->sortingOrder = order;
        return static_cast<RectTransform*>(&o->GetTransform());
    }
    // Anchors and pivot all sit at the bottom-left corner. So pos is the offset from the parent's
    // bottom-left corner, and size is the real size, because coinciding anchors add none of the
    // parent's.
    static RectTransform* MakeRect(const char* name, RectTransform* parent, Vector2 pos, Vector2 size) {
        auto* o = SceneObject::CreateWith<RectTransform>(name, parent);
        auto* rt = static_cast<RectTransform*>(&o->GetTransform());
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    RenderFrame Collect() {
        RenderFrame f;
        collector.Collect(*game, game->ScreenWidth(), game->ScreenHeight(), f);
        return f;
    }
    SceneCollector collector;
};

// The cube is there to show that renderers alone do not bring up a camera, and the panel that the
// UI does not wait for one.
TEST_F(SceneCollectorTest, NoCameraMeansNoPlayfieldButTheUiStillDraws) {
    Material m;
    MakeCube("c", m, {0, 0, 0});
    RectTransform* canvas = MakeCanvas();
    MakeRect("panel", canvas, {0, 0}, {100, 100})->GetSceneObject().AddComponent<Image>();
    Frame();
    RenderFrame f = Collect();
    EXPECT_FALSE(f.hasCamera);
    EXPECT_EQ(f.ui.size(), 1u);
}

// Fills the render model with values that differ from each other, then checks them in the frame.
// Six renderers are made, and the last four each lack one thing that drawing needs, so two remain.
TEST_F(SceneCollectorTest, CameraLightSettingsAndRenderersInTheirDrawnMaterials) {
    Camera* cam = MakeCamera();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color{0.1f, 0.2f, 0.3f, 1};
    auto* sun = SceneObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({50, 0, 0});
    auto* light = sun->AddComponent<Light>();
    light->intensity = 0.8f;
    RenderSettings& settings = game->Render().Settings();
    settings.fog = true;
    settings.fogMode = FogMode::Linear;
    settings.fogStartDistance = 3;
    settings.fogEndDistance = 30;
    settings.ambientLight = Color{0.3f, 0.3f, 0.3f, 1};

    Material red("Red"), blue("Blue");
    red.color = Color::Red();
    blue.color = Color::Blue();
    MeshRenderer* a = MakeCube("a", red, {-2, 0, 0});
    MeshRenderer* flashing = MakeCube("boss", blue, {2, 0, 0});
    flashing->SetMesh(PrimitiveType::Capsule);
    // GetMaterial gives the renderer a copy of its own, unlike the shared material set in
    // MakeCube. The changes on this copy have to reach the frame, while its colour is still the
    // blue it was copied with.
    flashing->GetMaterial()->SetFloat("_RampThreshold", 0.1f);
    flashing->GetMaterial()->SetColor("_EmissionColor", Color{0.5f, 0, 0, 1});
    // Each of these four fails for one reason alone: component off, object inactive, no mesh, no
    // material. A collector that forgot one of the checks would give a count above 2.
    MakeCube("off", red, {0, 0, 0})->SetEnabled(false);
    MakeCube("hidden", red, {0, 0, 0})->GetSceneObject().SetActive(false);
    MakeCube("no mesh", red, {0, 0, 0})->SetMesh(PrimitiveType::None);
    MakeCube("no material", red, {0, 0, 0})->SetSharedMaterial(nullptr);
    Frame();

    RenderFrame f = Collect();
    ASSERT_TRUE(f.hasCamera);
    EXPECT_EQ(f.camera.view, cam->ViewMatrix());
    EXPECT_EQ(f.camera.projection, cam->ProjectionMatrix());
    EXPECT_EQ(f.sky, cam->backgroundColor);
    ASSERT_TRUE(f.hasLight);
    // The light's direction is the way its transform faces. It is compared by distance, as
    // rounding in the rotation may change the last digits.
    EXPECT_LT(glm::length(f.light.direction - sun->GetTransform().Forward()), 1e-5f);
    EXPECT_FLOAT_EQ(f.light.intensity, 0.8f);
    EXPECT_TRUE(f.fog.enabled);
    EXPECT_EQ(f.fog.mode, frontend::FogMode::Linear);
    EXPECT_FLOAT_EQ(f.fog.end, 30);
    EXPECT_EQ(f.ambient, settings.ambientLight);
    ASSERT_EQ(f.meshes.size(), 2u)
        << "disabled, inactive, mesh-less and material-less renderers draw nothing";
    // The order of the collected meshes is not part of what is tested, so the two are told apart
    // by colour.
    const frontend::MeshDraw& first = f.meshes[0].color == Color::Red() ? f.meshes[0] : f.meshes[1];
    const frontend::MeshDraw& boss = f.meshes[0].color == Color::Red() ? f.meshes[1] : f.meshes[0];
    EXPECT_EQ(first.model, a->GetTransform().LocalToWorldMatrix());
    // A negative threshold stands for a material without the ramp property, so 0 and above remain
    // usable as real values.
    EXPECT_LT(first.rampThreshold, 0) << "no ramp property: smooth shading";
    EXPECT_EQ(boss.shape, frontend::Primitive::Capsule);
    EXPECT_EQ(boss.color, Color::Blue()) << "the renderer's own copy is what is drawn";
    EXPECT_FLOAT_EQ(boss.rampThreshold, 0.1f);
    EXPECT_EQ(boss.emission, (Color{0.5f, 0, 0, 1}));
}

// The sky colour has two sources. The material's tint counts when the camera clears to the sky and
// a sky material exists; in the other two cases, a solid colour or no material, the camera's
// background is used.
TEST_F(SceneCollectorTest, SkyComesFromTheSkyMaterialOnlyWhenTheCameraClearsToTheSky) {
    Camera* cam = MakeCamera();
    Material sky("Sky");
    sky.SetColor("_Tint", Color{0.9f, 0.5f, 0.1f, 1});
    game->Render().Settings().skybox = &sky;
    Frame();
    EXPECT_EQ(Collect().sky, (Color{0.9f, 0.5f, 0.1f, 1}));
    cam->clearFlags = CameraClearFlags::SolidColor;
    EXPECT_EQ(Collect().sky, cam->backgroundColor);
    cam->clearFlags = CameraClearFlags::Skybox;
    // The camera still asks for the sky here, so this reaches the fallback for a missing material
    // and not the one for a solid colour.
    game->Render().Settings().skybox = nullptr;
    EXPECT_EQ(Collect().sky, cam->backgroundColor);
}

// One image collects several influences at once: the canvas scale, the alpha of its group, a
// region of an atlas and a partial fill. Each is given a value of its own, so a mix-up between
// them shows.
TEST_F(SceneCollectorTest, OverlayImagesAreScreenPixelsWithGroupAlphaSpriteRegionAndFill) {
    RectTransform* canvas = MakeCanvas();
    auto* groupObject = SceneObject::CreateWith<RectTransform>("group", canvas);
    groupObject->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    auto* groupRt = static_cast<RectTransform*>(&groupObject->GetTransform());
    groupRt->SetAnchorMin({0, 0});
    // Anchors from corner to corner with a size delta of 0 stretch the group over the whole
    // canvas, so positions inside it are the same as canvas positions.
    groupRt->SetAnchorMax({1, 1});
    groupRt->SetSizeDelta({0, 0});
    Texture atlas(4, 2, Color::White());
    // The right half of a 4 x 2 atlas: x from 2 to 4 of 4 becomes u from 0.5 to 1, and the full
    // height becomes v from 0 to 1.
    Sprite sprite("half", &atlas, PixelRect{2, 0, 2, 2});
    auto* image = MakeRect("bar", groupRt, {100, 200}, {400, 50})->GetSceneObject().AddComponent<Image>();
    image->color = Color{1, 0, 0, 1};
    image->SetSprite(&sprite);
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    image->fillOrigin = 1;
    image->SetFillAmount(0.25f);
    Frame();

    RenderFrame f = Collect();
    ASSERT_EQ(f.ui.size(), 1u);
    const frontend::UiDraw& d = f.ui[0];
    // 540 x 960 is half the 1080 x 1920 reference: canvas units are half pixels.
    EXPECT_NEAR(d.origin.x, 50, 1e-3);
    EXPECT_NEAR(d.origin.y, 100, 1e-3);
    // The axes are the edges of the rectangle in pixels. At half scale the position (100, 200)
    // becomes (50, 100), and the size 400 x 50 becomes 200 and 25.
    EXPECT_NEAR(d.axisX.x, 200, 1e-3);
    EXPECT_NEAR(d.axisY.y, 25, 1e-3);
    // The image's own alpha of 1 times the group's 0.5.
    EXPECT_FLOAT_EQ(d.color.a, 0.5f);
    EXPECT_EQ(d.texture, &atlas);
    EXPECT_EQ(d.uvMin, (frontend::Vector2{0.5f, 0}));
    EXPECT_EQ(d.uvMax, (frontend::Vector2{1, 1}));
    EXPECT_EQ(d.fill, frontend::FillMethod::Horizontal);
    EXPECT_EQ(d.fillOrigin, 1);
    EXPECT_FLOAT_EQ(d.fillAmount, 0.25f);
}

// The label combines markup, a corner alignment and a combined font style. The tags must be gone
// from the text, the size 60 becomes 30 on the half-size screen, and LowerRight splits into End on
// both axes. Bold has to be recognised inside BoldAndItalic too.
TEST_F(SceneCollectorTest, TextSizeScalesWithTheCanvasAndAlignmentAndWeightCarryOver) {
    RectTransform* canvas = MakeCanvas();
    auto* label = MakeRect("label", canvas, {0, 0}, {600, 100})->GetSceneObject().AddComponent<Text>();
    label->text = "<b>Level</b> <color=#ff0000>7</color>";
    label->fontSize = 60;
    label->alignment = TextAnchor::LowerRight;
    label->fontStyle = FontStyle::BoldAndItalic;
    Frame();
    RenderFrame f = Collect();
    ASSERT_EQ(f.ui.size(), 1u);
    EXPECT_EQ(f.ui[0].text, "Level 7");
    EXPECT_NEAR(f.ui[0].fontSize, 30, 1e-3);
    EXPECT_EQ(f.ui[0].alignX, frontend::TextAlign::End);
    EXPECT_EQ(f.ui[0].alignY, frontend::TextAlign::End);
    EXPECT_TRUE(f.ui[0].bold);
}

// The world-space canvas is given the highest sorting order and is still expected first, so the
// kind of canvas counts before the number. The overlays are created with 5 ahead of -1, so plain
// creation order would fail as well.
TEST_F(SceneCollectorTest, CanvasesDrawWorldSpaceFirstThenBySortingOrderAndChildrenAfterParents) {
    MakeCamera({0, 0, -10});
    RectTransform* front = MakeCanvas(RenderMode::ScreenSpaceOverlay, 5);
    RectTransform* back = MakeCanvas(RenderMode::ScreenSpaceOverlay, -1);
    RectTransform* world = MakeCanvas(RenderMode::WorldSpace, 100);
    world->SetSizeDelta({2, 1});
    world->SetPosition({0, 0, 0});
    // The frame's draws are told apart here by alpha, so each image gets its own value, and the
    // list of alphas shows the drawing order.
    auto tag = [](RectTransform* rt, float alpha) {
        rt->GetSceneObject().AddComponent<Image>()->color.a = alpha;
    };
    RectTransform* parent = MakeRect("front parent", front, {0, 0}, {10, 10});
    tag(parent, 0.5f);
    tag(MakeRect("front child", parent, {0, 0}, {10, 10}), 0.6f);
    tag(MakeRect("back", back, {0, 0}, {10, 10}), 0.4f);
    RectTransform* bar = MakeRect("boss bar", world, {0, 0}, {2, 1});
    tag(bar, 0.3f);
    // This would show as 0.9 in the list; being inactive, it must leave no entry at all.
    auto* off = MakeRect("switched off", front, {0, 0}, {10, 10});
    tag(off, 0.9f);
    off->GetSceneObject().SetActive(false);
    Frame();

    RenderFrame f = Collect();
    std::vector<float> order;
    for (const auto& d : f.ui)
        order.push_back(std::round(d.color.a * 10) / 10);
    EXPECT_EQ(order, (std::vector<float>{0.3f, 0.4f, 0.5f, 0.6f}));
    // The world-space bar lands where the camera sees it: centred ahead of it, a few pixels across.
    Vector3 mid = Camera::Main()->WorldToScreenPoint(bar->Position());
    const frontend::UiDraw& d = f.ui[0];
    EXPECT_LT(std::abs(d.origin.x - mid.x), 60);
    EXPECT_GT(d.axisX.x, 10);
}

// Tags are removed whether they are plain or carry a value. Angle brackets alone do not make a
// tag: "< 2 >" and an unknown name stay as they are, and so does a "<b" that is never closed, so
// no text the player should read is lost.
TEST(RichText, KnownTagsGoAndEverythingElseStays) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"plain", "plain"},
                          {"<b>bold</b> and <i>it</i>", "bold and it"},
                          {"<color=#00ff00ff>green</color>", "green"},
                          {"<size=40>big</size>", "big"},
                          {"1 < 2 > 0", "1 < 2 > 0"},
                          {"<unknown>x", "<unknown>x"},
                          {"open <b", "open <b"}};
    for (const Case& c : cases)
        EXPECT_EQ(frontend::StripRichText(c.in), c.out) << c.in;
}

// Step runs one engine frame and then the simulator with the same time, so both stay in step. The
// simulator is a member and carries its particles from one call to the next, and the list passed
// in says which systems are present at that moment.
class ParticleSimulatorTest : public EngineTest {
protected:
    ParticleSystem* MakeSystem(bool loop, float lifetime = 1) {
        auto* o = SceneObject::Create("fx");
        auto* p = o->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        p->loop = loop;
        p->duration = 0.5f;
        p->startLifetime = lifetime;
        p->startColor = Color::Yellow();
        // Clearing as well as stopping matters: a test has to start with no live particles and
        // decide by itself when Play begins.
        p->Stop(true, ParticleStopBehavior::StopEmittingAndClear);  // it played on creation
        return p;
    }
    std::vector<frontend::ParticleDraw> Step(std::vector<ParticleSystem*> systems,
                                             float seconds = 1.0f / 60) {
        Frame(seconds);
        std::vector<frontend::ParticleDraw> out;
        sim.Update(systems, seconds, out);
        return out;
    }
    frontend::ParticleSimulator sim;
};

// Both systems run side by side, and cubes mark the particles of the one-shot burst. The first
// step must hold exactly kBurstCount of them, which also shows that the loop produces none.
TEST_F(ParticleSimulatorTest, OneShotSystemsBurstOnceLoopsStreamAndBothDieOut) {
    ParticleSystem* once = MakeSystem(false);
    ParticleSystem* looping = MakeSystem(true);
    EXPECT_TRUE(Step({once, looping}).empty()) << "nothing before Play";
    once->Play();
    looping->Play();
    auto first = Step({once, looping});
    int cubes = 0;
    for (const auto& p : first)
        cubes += p.shape == frontend::ParticleShape::Cube;
    EXPECT_EQ(cubes, frontend::ParticleSimulator::kBurstCount);
    // With the first step and the one after the loop this makes 61 steps of 1/60 second, just over
    // the lifetime of 1 second and well past the duration of 0.5, so a repeated burst would be
    // seen.
    for (int i = 0; i < 59; ++i)
        Step({once, looping});
    auto later = Step({once, looping});
    cubes = 0;
    for (const auto& p : later)
        cubes += p.shape == frontend::ParticleShape::Cube;
    EXPECT_EQ(cubes, 0) << "the burst outlived its lifetime and was not repeated";
    EXPECT_GT(later.size(), 5u) << "the loop keeps streaming";
    for (const auto& p : later)
        EXPECT_EQ(Color(p.color.r, p.color.g, p.color.b, 1), Color::Yellow());
}

TEST_F(ParticleSimulatorTest, StopAndClearOrDestroyDropsParticlesAndDrawingNeverTouchesTheGameRandom) {
    ParticleSystem* fx = MakeSystem(true);
    fx->Play();
    // One number is drawn before the simulation and one after it. If the particles used the game's
    // generator, the second would no longer be the next in the sequence.
    const float firstDraw = game->GetRandom().Range(0.0f, 1.0f);
    for (int i = 0; i < 30; ++i)
        Step({fx});
    // Makes sure there is something to clear; without live particles the empty result below would
    // mean nothing.
    EXPECT_GT(sim.LiveParticles(), 0u);
    fx->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(Step({fx}).empty());
    fx->Play();
    for (int i = 0; i < 30; ++i)
        Step({fx});
    // An empty list is how the simulator learns that the system is gone. Its particles were still
    // alive after half a second, as their lifetime is 1 second.
    Step({});
    EXPECT_EQ(sim.LiveParticles(), 0u) << "a system gone from the scene takes its particles along";
    // The game's random source went on exactly as if nothing had been drawn.
    const float secondDraw = game->GetRandom().Range(0.0f, 1.0f);
    engine::EngineConfig config;
    config.logToStderr = false;
    // A second engine with the default seed gives the undisturbed sequence. The two draws are
    // compared in the order they were made, so they must be the first and second numbers of that
    // generator.
    engine::Engine reference(config);
    EXPECT_EQ(firstDraw, reference.GetRandom().Range(0.0f, 1.0f));
    EXPECT_EQ(secondDraw, reference.GetRandom().Range(0.0f, 1.0f));
}

}  // namespace
