// Level looks: which record a scene gets, what applying one changes and what it leaves alone, and the
// scenery objects that take the record's material.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "level_visuals/recieve_material_from_visual_settings.h"
#include "level_visuals/visual_setting_changer.h"
#include "platform/object/scene_object.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "support/engine_fixture.h"

using engine::Color;

// Reaches the changer's private steps, as the level-loaded event would.
class VisualSettingChangerProbe {
public:
    // The probe stands outside the unnamed namespace because a class declared in there would be a
    // different type from the one the changer grants access to.
    static void Apply(VisualSettingChanger& c, int sceneId) { c.SetVisualSettings(sceneId); }
    static LevelVisualSettings* Pick(const VisualSettingChanger& c, int sceneId) {
        return c.GetSettings(sceneId);
    }
};

namespace {

// Holds a changer with a sun and a water surface but runs no frame, so nothing is applied until a
// test asks for it through the probe.
class VisualSettingChangerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        changer = engine::SceneObject::Create("Level Look")->AddComponent<VisualSettingChanger>();
        sun = engine::SceneObject::Create("Sun")->AddComponent<engine::Light>();
        water = engine::SceneObject::Create("Water")->AddComponent<engine::MeshRenderer>();
        // A recognisable name, so a test can tell that the water was left untouched.
        water->SetSharedMaterial(Owned(std::make_unique<engine::Material>("Old Water")));
        changer->directionalLight = sun;
        changer->waterMeshRenderer = water;
    }
    // Keeps the object for the length of the test and hands back a plain pointer. The pointer is
    // read first, since moving p empties it.
    template <typename T>
    T* Owned(std::unique_ptr<T> p) {
        T* raw = p.get();
        keep.push_back(std::move(p));
        return raw;
    }
    engine::Material* NewMaterial(const char* name) {
        return Owned(std::make_unique<engine::Material>(name));
    }
    // A complete record: sky, light, fog on, water and objects material.
    LevelVisualSettings* NewRecord(Color light) {
        // The light's intensity, the fog switch and the fog's density and distances all differ
        // from a new record's defaults, so a value that was not copied shows up. The shadow colour
        // and fog mode are left at their defaults.
        auto* r = Owned(std::make_unique<LevelVisualSettings>());
        r->skyboxMaterial = NewMaterial("Sky");
        r->lightColor = light;
        r->lightIntensity = 0.5f;
        r->enableFog = true;
        r->fogColor = Color(0.1f, 0.2f, 0.3f, 1);
        r->fogDensity = 0.02f;
        r->fogStartDistance = 5;
        r->fogEndDistance = 50;
        r->waterMaterial = NewMaterial("Water");
        r->objectsMaterial = NewMaterial("Objects");
        return r;
    }

    VisualSettingChanger* changer = nullptr;
    engine::Light* sun = nullptr;
    engine::MeshRenderer* water = nullptr;
    // Owns the records and materials that the changer, renderers and settings point to. It is
    // released with the fixture, after the test body and TearDown have run.
    std::vector<std::unique_ptr<engine::Object>> keep;
};

TEST_F(VisualSettingChangerTest, ANewRecordHasTheDesignersDefaults) {
    // Pins the values a record has before anyone fills it in; changing one alters the look of any
    // level whose record leaves that field alone. The three materials start empty, which means
    // "keep what is there".
    LevelVisualSettings r;
    EXPECT_EQ(r.shadowColor, Color(107 / 255.0f, 122 / 255.0f, 160 / 255.0f, 1));
    EXPECT_EQ(r.lightColor, Color::White());
    EXPECT_EQ(r.lightIntensity, 1);
    EXPECT_FALSE(r.enableFog);
    EXPECT_EQ(r.fogColor, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(r.fogMode, engine::FogMode::Linear);
    EXPECT_EQ(r.fogDensity, 0.01f);
    EXPECT_EQ(r.fogStartDistance, 0);
    EXPECT_EQ(r.fogEndDistance, 200);
    EXPECT_FALSE(r.skyboxMaterial || r.waterMaterial || r.objectsMaterial);
}

TEST_F(VisualSettingChangerTest, ScenesCycleThroughTheRecordsFromTheFirst) {
    std::vector<LevelVisualSettings*> records{NewRecord(Color::Red()), NewRecord(Color::Green()),
                                              NewRecord(Color::Blue())};
    for (LevelVisualSettings* r : records)
        changer->levelsVisualSettings.emplace_back(r);
    struct Case {
        int sceneId;
        int record;
    };
    // Scene 0 and below still name a record (counting back from the last) instead of reading before the list.
    for (const Case& c :
         {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, 0}, Case{7, 0}, Case{0, 2}, Case{-1, 1}}) {
        // The index is the scene less one, wrapped to the list's length: scene 4 gives 3, which
        // wraps to 0. Scene 0 gives -1 and has to wrap to 2, and scene -1 gives -2 and wraps to 1;
        // the plain remainder in C++ would stay negative.
        EXPECT_EQ(VisualSettingChangerProbe::Pick(*changer, c.sceneId),
                  records[static_cast<size_t>(c.record)])
            << "scene " << c.sceneId;
    }
    changer->randomSettings = true;
    // Twenty draws check that a random pick stays within the list. Which record comes up is left
    // open.
    for (int i = 0; i < 20; ++i) {
        LevelVisualSettings* picked = VisualSettingChangerProbe::Pick(*changer, 1);
        EXPECT_NE(std::find(records.begin(), records.end(), picked), records.end());
    }
}

TEST_F(VisualSettingChangerTest, ARecordSetsSkyShadowFogLightWaterAndHandsOutTheObjectsMaterial) {
    LevelVisualSettings* r = NewRecord(Color::Red());
    // NewRecord leaves this at its default, so it gets a value of its own here to prove that it is
    // copied.
    r->shadowColor = Color(0.3f, 0.3f, 0.3f, 1);
    changer->levelsVisualSettings.emplace_back(r);
    // Keeps the materials themselves, so one comparison proves both that the event came once and
    // that it carried the right one.
    std::vector<engine::Material*> handed;
    changer->OnSettingsApply.Subscribe([&](engine::Material* m) { handed.push_back(m); });
    VisualSettingChangerProbe::Apply(*changer, 1);
    const engine::RenderSettings& s = engine::RenderSettings::Get();
    EXPECT_EQ(s.skybox.Get(), r->skyboxMaterial.Get());
    EXPECT_EQ(s.subtractiveShadowColor, r->shadowColor);
    EXPECT_TRUE(s.fog);
    EXPECT_EQ(s.fogColor, r->fogColor);
    EXPECT_EQ(s.fogDensity, 0.02f);
    EXPECT_EQ(s.fogStartDistance, 5);
    EXPECT_EQ(s.fogEndDistance, 50);
    EXPECT_EQ(sun->color, Color::Red());
    EXPECT_EQ(sun->intensity, 0.5f);
    EXPECT_EQ(water->SharedMaterial(), r->waterMaterial.Get());
    EXPECT_EQ(handed, (std::vector<engine::Material*>{r->objectsMaterial.Get()}));
}

TEST_F(VisualSettingChangerTest, WhatARecordLeavesOutStaysAsItWas) {
    LevelVisualSettings* foggy = NewRecord(Color::Red());
    auto* bare =
        Owned(std::make_unique<LevelVisualSettings>());  // no sky, water or objects material, fog off
    changer->levelsVisualSettings = {foggy, bare};
    int handed = 0;
    changer->OnSettingsApply.Subscribe([&](engine::Material*) { ++handed; });
    // The full record goes first, so that there is a sky, a water material and fog values for the
    // bare record to leave in place.
    VisualSettingChangerProbe::Apply(*changer, 1);
    VisualSettingChangerProbe::Apply(*changer, 2);
    const engine::RenderSettings& s = engine::RenderSettings::Get();
    EXPECT_FALSE(s.fog);
    // Fog off keeps the last fog values; the sky and the water keep the foggy record's materials.
    EXPECT_EQ(s.fogColor, foggy->fogColor);
    EXPECT_EQ(s.fogEndDistance, 50);
    EXPECT_EQ(s.skybox.Get(), foggy->skyboxMaterial.Get());
    EXPECT_EQ(water->SharedMaterial(), foggy->waterMaterial.Get());
    // Still the one call from the foggy record: an empty objects material raises no event, so
    // listeners are not handed a null.
    EXPECT_EQ(handed, 1);
    // The light has no empty value to mean "keep", so the red of the first record gives way to the
    // default white.
    EXPECT_EQ(sun->color, Color::White());  // the bare record's own light
}

TEST_F(VisualSettingChangerTest, WithoutSunOrWaterTheRestOfTheRecordStillApplies) {
    LevelVisualSettings* r = NewRecord(Color::Red());
    changer->levelsVisualSettings.emplace_back(r);
    // The fixture's own pointers still reach both objects and show that they kept their old state,
    // while the sky and fog, which need neither, were set.
    changer->directionalLight = nullptr;
    changer->waterMeshRenderer = nullptr;
    VisualSettingChangerProbe::Apply(*changer, 1);
    EXPECT_EQ(sun->color, Color::White());
    EXPECT_EQ(sun->intensity, 1);
    EXPECT_EQ(water->SharedMaterial()->GetName(), "Old Water");
    EXPECT_EQ(engine::RenderSettings::Get().skybox.Get(), r->skyboxMaterial.Get());
    EXPECT_TRUE(engine::RenderSettings::Get().fog);
}

TEST_F(VisualSettingChangerTest, AnEmptyListChangesNothing) {
    engine::RenderSettings& s = engine::RenderSettings::Get();
    // A record's default has fog off, so falling back to a default record would be noticed here.
    // An empty list must be caught before the scene is wrapped to its length, as a remainder by
    // zero is undefined.
    s.fog = true;
    // A copy, because s refers to the live settings and would change along with them.
    const Color fog = s.fogColor;
    VisualSettingChangerProbe::Apply(*changer, 1);
    EXPECT_TRUE(s.fog);
    EXPECT_EQ(s.fogColor, fog);
    EXPECT_EQ(sun->color, Color::White());
    EXPECT_EQ(water->SharedMaterial()->GetName(), "Old Water");
}

TEST_F(VisualSettingChangerTest, SceneryTakesTheMaterialUntilItIsDestroyed) {
    LevelVisualSettings* r = NewRecord(Color::Red());
    changer->levelsVisualSettings.emplace_back(r);
    auto* ground = engine::SceneObject::Create("Ground");
    auto* groundRenderer = ground->AddComponent<engine::MeshRenderer>();
    ground->AddComponent<RecieveMaterialFromVisualSettings>();  // finds its own renderer
    // The prop has no renderer of its own, so the material can reach its target just through the
    // reference set by hand.
    auto* prop = engine::SceneObject::Create("Prop");
    auto* other = engine::SceneObject::Create("Other")->AddComponent<engine::MeshRenderer>();
    prop->AddComponent<RecieveMaterialFromVisualSettings>()->meshRenderer = other;  // a designer-set one
    // Must come before the record is applied: the event is not repeated for late subscribers, who
    // would miss this material.
    Frame();  // first frames: both subscribe
    VisualSettingChangerProbe::Apply(*changer, 1);
    EXPECT_EQ(groundRenderer->SharedMaterial(), r->objectsMaterial.Get());
    EXPECT_EQ(other->SharedMaterial(), r->objectsMaterial.Get());
    // The frame that follows lets the destruction run its course. The ground's subscription has to
    // end with it, or the next record would call into an object that is gone; the one left is the
    // prop's.
    engine::Destroy(ground);
    Frame();
    EXPECT_EQ(changer->OnSettingsApply.Count(), 1);
}

}  // namespace
