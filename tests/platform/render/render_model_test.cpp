/*
 * Checks the data side of rendering: materials, renderers, bounds, particles, animator triggers,
 * scene-wide settings, fog, screen and sprites. Nothing is compared as pixels; a test builds
 * objects in the fixture's engine, changes them, steps time with Frame or Frames where the result
 * depends on it, and reads the state back. Several tests write to shared objects reached through
 * Get() or to the static Screen, so they set the values they rely on before they check them.
 * Materials and textures are locals of a test, while the renderers belong to scene objects and may
 * outlive them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/render/animator.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/particle_system.h"
#include "platform/render/post_processing.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_pipeline_asset.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

using RenderModelTest = EngineTest;

// GetMaterial makes the renderer's private copy on the first call and returns that same copy
// afterwards. The copy takes over values already set on the shared material, and later writes to
// it must not reach back.
TEST_F(RenderModelTest, RendererHandsOutItsOwnCopyAndLeavesTheSharedMaterialAlone) {
    Material shared("Ground");
    shared.color = Color::Red();
    shared.SetFloat("_RampThreshold", 0.4f);
    auto* o = SceneObject::Create("rock");
    auto* r = o->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->GetMaterial(), nullptr) << "no shared material, no instance";
    r->SetSharedMaterial(&shared);
    Material* mine = r->GetMaterial();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, &shared);
    EXPECT_EQ(mine, r->GetMaterial()) << "made once";
    EXPECT_EQ(mine->GetName(), "Ground (Instance)");
    EXPECT_FLOAT_EQ(mine->GetFloat("_RampThreshold"), 0.4f);
    mine->SetColor("_EmissionColor", Color::Blue());
    mine->color = Color::Green();
    EXPECT_EQ(shared.color, Color::Red());
    EXPECT_FALSE(shared.HasProperty("_EmissionColor"));
    // Once a private copy exists it is the one drawn, ahead of the shared material.
    EXPECT_EQ(r->DrawnMaterial(), mine);

    Material other("Water");
    r->SetMaterial(&other);
    EXPECT_EQ(r->DrawnMaterial(), &other) << "assigning a material drops the old copy";
    EXPECT_EQ(r->SharedMaterial(), &other);
}

// Instances of one material share their name text; a rename of the material names the instances made after
// it, never those made before, and an instance renamed on its own keeps its own name.
TEST_F(RenderModelTest, InstanceNamesFollowTheMaterialAsItWasWhenTheyWereMade) {
    Material shared("Enemy Skin Material");
    auto* a = SceneObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = SceneObject::Create("b")->AddComponent<MeshRenderer>();
    auto* c = SceneObject::Create("c")->AddComponent<MeshRenderer>();
    for (auto* r : {a, b, c}) r->SetSharedMaterial(&shared);
    EXPECT_EQ(a->GetMaterial()->GetName(), "Enemy Skin Material (Instance)");
    EXPECT_EQ(b->GetMaterial()->GetName(), "Enemy Skin Material (Instance)");
    // Compares addresses, not characters: two equal strings stored separately would fail here.
    EXPECT_EQ(&a->GetMaterial()->GetName(), &b->GetMaterial()->GetName()) << "one text for both";
    // No copy has been asked of c yet, so its copy is made after this rename and takes the new
    // name, while a keeps the name from its own first call.
    shared.SetName("Boss Skin");
    EXPECT_EQ(c->GetMaterial()->GetName(), "Boss Skin (Instance)");
    EXPECT_EQ(a->GetMaterial()->GetName(), "Enemy Skin Material (Instance)");
    b->GetMaterial()->SetName("Blinking");
    EXPECT_EQ(b->GetMaterial()->GetName(), "Blinking");
    // The second constructor argument decides whether the suffix is added. It is appended without
    // looking for one already there, so a copy of a copy carries it twice; with false the name is
    // taken over unchanged.
    EXPECT_EQ(Material(*c->GetMaterial(), true).GetName(), "Boss Skin (Instance) (Instance)");
    EXPECT_EQ(Material(shared, false).GetName(), "Boss Skin");
}

TEST_F(RenderModelTest, MaterialPropertiesReadBackAndUnsetOnesReadZero) {
    Material m;
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0);
    EXPECT_EQ(m.GetColor("_Missing"), Color::Clear());
    // The version is only required to grow on a change, not by a fixed step. Setting "_Color" by
    // name must also land in the color member, so the two can't drift apart.
    const unsigned v = m.Version();
    m.SetColor("_Color", Color::Yellow());
    EXPECT_EQ(m.color, Color::Yellow());
    EXPECT_GT(m.Version(), v);
    m.SetFloat("_Glossiness", 0.5f);
    m.SetFloat("_Glossiness", 0.7f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.7f);
}

// The inner scope ends the material's life while the renderer still refers to it. GetMaterial was
// not called inside that scope, so no private copy exists that could be returned instead of null.
TEST_F(RenderModelTest, DestroyedSharedMaterialReadsAsNone) {
    auto* r = SceneObject::Create("x")->AddComponent<MeshRenderer>();
    {
        Material temporary("Temp");
        r->SetSharedMaterial(&temporary);
    }
    EXPECT_EQ(r->SharedMaterial(), nullptr);
    EXPECT_EQ(r->GetMaterial(), nullptr);
}

TEST_F(RenderModelTest, PrimitiveBoundsAndWorldBoundsFollowTheTransform) {
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::None), nullptr);
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube)->LocalBounds().extents, Vector3(0.5f));
    auto* o = SceneObject::Create("c");
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMesh(PrimitiveType::Cylinder);
    o->GetTransform().SetPosition({1, 2, 3});
    // A quarter turn about z swaps the x and y half sizes: the upright cylinder has 0.5 across and
    // 1 along y, so the world box has 1 along x and 0.5 along y.
    o->GetTransform().SetEulerAngles({0, 0, 90});  // lies on its side
    const Bounds b = r->WorldBounds();
    EXPECT_NEAR(b.center.x, 1, 1e-5);
    EXPECT_NEAR(b.extents.x, 1, 1e-5);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5);
    // WorldBounds was already read above, so a box kept from that call would still be centred at x
    // = 1.
    o->GetTransform().SetPosition({0, 0, 0});
    EXPECT_NEAR(r->WorldBounds().center.x, 0, 1e-5) << "the cache follows a move";
}

TEST_F(RenderModelTest, ParticleSystemPlaysForItsDurationThenDrains) {
    auto* o = SceneObject::Create("fx");
    auto* child = SceneObject::Create("sparks", &o->GetTransform());
    auto* childFx = child->AddComponent<ParticleSystem>();
    childFx->playOnAwake = false;
    auto* fx = o->AddComponent<ParticleSystem>();
    EXPECT_TRUE(fx->IsPlaying()) << "plays on awake by default";
    // Clearing removes the live particles too, so playing ends at once. The plain Stop at the end
    // of the test leaves particles in the air, and the system still counts as playing.
    fx->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(fx->IsPlaying());
    fx->loop = childFx->loop = false;
    fx->duration = childFx->duration = 1;
    fx->startLifetime = childFx->startLifetime = 0.5f;
    fx->Play();
    EXPECT_TRUE(childFx->IsPlaying()) << "children play too";
    // Five steps reach the duration of 1, which ends emission, but particles live 0.5 s and the
    // youngest are still out. They are gone by about 1.5 s, which the next three steps pass.
    Frames(5, 0.2f);  // 1.0 s
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_FALSE(fx->IsEmitting());
    Frames(3, 0.2f);  // 1.6 s: the last particles are gone
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_FALSE(childFx->IsPlaying());

    fx->loop = true;
    fx->Play(false);
    // Four seconds are four full durations, so Time has to wrap round to stay below the duration.
    Frames(20, 0.2f);
    EXPECT_TRUE(fx->IsEmitting()) << "a looping system keeps emitting";
    EXPECT_LT(fx->Time(), fx->duration);
    fx->Stop(false);
    EXPECT_TRUE(fx->IsPlaying());
    EXPECT_FALSE(fx->IsEmitting());
}

TEST_F(RenderModelTest, AnimatorTriggersFireTheirTransitionOnce) {
    auto* a = SceneObject::Create("enemy")->AddComponent<Animator>();
    a->states = {"Idle", "Run", "Death"};
    // A transition reads from, to, trigger. "Any" as the source matches whichever state is
    // current, so Death can be reached straight from Idle.
    a->transitions = {{"Idle", "Run", "Run"}, {"Any", "Death", "Death"}};
    a->Awake();  // states set after creation, as a data load would before the hook
    EXPECT_EQ(a->CurrentState(), "Idle");
    a->SetTrigger("Death");
    Frame();
    EXPECT_EQ(a->CurrentState(), "Death");
    EXPECT_FALSE(a->IsTriggerSet("Death"));
    a->SetTrigger("Run");
    Frames(3);
    EXPECT_EQ(a->CurrentState(), "Death") << "no transition from Death on Run";
    EXPECT_TRUE(a->IsTriggerSet("Run")) << "an unused trigger stays set";
}

TEST_F(RenderModelTest, SceneWideSettingsClampWhatWouldBreakTheFrontEnd) {
    RenderPipelineAsset pipeline;
    pipeline.SetRenderScale(0.5f);
    EXPECT_FLOAT_EQ(pipeline.RenderScale(), 0.5f);
    pipeline.SetRenderScale(0);
    EXPECT_FLOAT_EQ(pipeline.RenderScale(), RenderPipelineAsset::kMinRenderScale);
    // NaN compares false with everything, so a clamp built from plain comparisons can let it
    // through; it has to end at the minimum, as zero does.
    pipeline.SetRenderScale(NAN);
    EXPECT_FLOAT_EQ(pipeline.RenderScale(), RenderPipelineAsset::kMinRenderScale);
    pipeline.rendererFeatures = {{"Outline", true}};
    ASSERT_NE(pipeline.FindFeature("Outline"), nullptr);
    // FindFeature returns a pointer into rendererFeatures, not a copy, so the change shows in the
    // list itself.
    pipeline.FindFeature("Outline")->SetActive(false);
    EXPECT_FALSE(pipeline.rendererFeatures[0].isActive);
    EXPECT_EQ(pipeline.FindFeature("Bloom"), nullptr);

    AudioListener::Get().SetVolume(0);
    EXPECT_FLOAT_EQ(AudioListener::Get().Volume(), 0);
    AudioListener::Get().SetVolume(3);
    EXPECT_FLOAT_EQ(AudioListener::Get().Volume(), 1);

    QualitySettings::Get().SetQualityLevel(0);
    // An index out of range is ignored, not clamped to the nearest level: the earlier 0 stays.
    QualitySettings::Get().SetQualityLevel(9);
    EXPECT_EQ(QualitySettings::Get().GetQualityLevel(), 0);
}

TEST_F(RenderModelTest, FogFactorPerMode) {
    RenderSettings& s = RenderSettings::Get();
    s.fog = false;
    EXPECT_FLOAT_EQ(s.FogFactor(50), 0);
    s.fog = true;
    s.fogMode = FogMode::Linear;
    s.fogStartDistance = 0;
    s.fogEndDistance = 200;
    // (50 - 0) / (200 - 0) = 0.25; at 500 the ratio would be 2.5 and is capped at 1.
    EXPECT_FLOAT_EQ(s.FogFactor(50), 0.25f);
    EXPECT_FLOAT_EQ(s.FogFactor(500), 1);
    s.fogEndDistance = 0;  // empty span: no division by zero
    EXPECT_FLOAT_EQ(s.FogFactor(0), 1);
    s.fogMode = FogMode::Exponential;
    s.fogDensity = 0.01f;
    // Density times distance is 0.01 * 100 = 1, which gives 1 - 1/e, about 0.632.
    EXPECT_NEAR(s.FogFactor(100), 1 - std::exp(-1.0f), 1e-6);
}

TEST_F(RenderModelTest, ScreenRequestsApplyHeadless) {
    EXPECT_EQ(Screen::Width(), 720);
    const unsigned before = Screen::RequestVersion();
    Screen::SetResolution(1080, 1920, true);
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_TRUE(Screen::FullScreen());
    EXPECT_GT(Screen::RequestVersion(), before);
    Screen::SetResolution(0, 100, false);
    EXPECT_EQ(Screen::Width(), 1080) << "a zero size is refused";
}

TEST_F(RenderModelTest, SpriteRectIsClippedToItsTexture) {
    Texture tex(64, 32);
    Sprite whole("coin", &tex);
    EXPECT_EQ(whole.Size(), Vector2(64, 32));
    // The rectangle is x, y, width, height. Starting at 32 in a 64 by 32 texture leaves 32 by 32
    // of the requested 64 by 64, and the UV corners become 32/64 = 0.5 and 0 up to 1 and 1.
    Sprite part("half", &tex, {32, 0, 64, 64});
    EXPECT_EQ(part.Size(), Vector2(32, 32));
    EXPECT_EQ(part.Uv(), Vector4(0.5f, 0, 1, 1));
    Sprite none("none", nullptr);
    EXPECT_EQ(none.Size(), Vector2(0));
}

// Lookup is by string alone. The headers of the UI types are not included here, so their
// registration can't depend on this test naming the classes.
TEST_F(RenderModelTest, ComponentsAreRegisteredByName) {
    for (const char* name :
         {"MeshRenderer", "SkinnedMeshRenderer", "Camera", "Light", "ParticleSystem", "Animator",
          "PostProcessVolume", "Canvas", "CanvasScaler", "CanvasGroup", "Image", "Text", "Button", "Slider",
          "InputField", "HorizontalLayoutGroup", "VerticalLayoutGroup"}) {
        EXPECT_NE(ComponentRegistry::Instance().Find(name), nullptr) << name;
    }
}

}  // namespace
