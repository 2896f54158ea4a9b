// The game as shipped: every level gets a look of its own from the one sun, water and look list of the main
// scene, and the first levels show their tutorial hint until the player's first touch.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game_c.h"
#include "input/input_system.h"
#include "level_visuals/recieve_material_from_visual_settings.h"
#include "level_visuals/visual_setting_changer.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"
#include "support/game_fixture.h"
#include "ui/tutorial_controller.h"

namespace {

class LevelLooksGameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(StartGame());
        Frames(120);  // start-up, the first cover, level 1 loaded and uncovered
        changer = VisualSettingChanger::Instance();
        ASSERT_NE(changer, nullptr);
    }
    LevelVisualSettings* Look(size_t i) const { return changer->levelsVisualSettings.at(i).Get(); }
    // The drawn material of the level's ground, the scenery that takes the look's objects material.
    engine::Material* Ground() const {
        for (auto* r : game->GetWorld().FindObjectsOfType<RecieveMaterialFromVisualSettings>()) {
            if (r->GetSceneObject().GetName() == "Ground") return r->meshRenderer->DrawnMaterial();
        }
        return nullptr;
    }
    Quenfel::UI::TutorialItem* Entry(size_t i) const {
        return game->GetWorld()
            .FindObjectOfType<Quenfel::UI::TutorialController>()
            ->tutorialItems.at(i)
            .Get();
    }
    VisualSettingChanger* changer = nullptr;
};

TEST_F(LevelLooksGameTest, EachLevelTakesItsLookAndConsecutiveLevelsLookDifferent) {
    ASSERT_GE(changer->levelsVisualSettings.size(), 6u);
    for (int level = 1; level <= 3; ++level) {
        LevelVisualSettings* look = Look(static_cast<size_t>(level - 1));
        const engine::RenderSettings& s = engine::RenderSettings::Get();
        EXPECT_EQ(s.skybox.Get(), look->skyboxMaterial.Get()) << "level " << level;
        EXPECT_EQ(s.fog, look->enableFog) << "level " << level;
        EXPECT_EQ(changer->directionalLight->color, look->lightColor) << "level " << level;
        // The quality choice measures after the first level has loaded and then writes the same water: on
        // level 1 its preset's water is the last word, on every later level the look's.
        const engine::Material* water = changer->waterMeshRenderer->SharedMaterial();
        if (level == 1) {
            EXPECT_EQ(water->GetName(), "Water (High)") << "headless frames pick the high preset";
        } else {
            EXPECT_EQ(water, look->waterMaterial.Get()) << "level " << level;
        }
        EXPECT_EQ(Ground(), look->objectsMaterial.Get()) << "level " << level;
        GameC::Instance()->NextLevel();
        Frames(120);
    }
}

TEST_F(LevelLooksGameTest, TheLooksDifferFromLevelToLevelAndFogComesAndGoes) {
    std::set<bool> fog;
    const size_t n = changer->levelsVisualSettings.size();
    for (size_t i = 0; i < n; ++i) {
        const LevelVisualSettings* a = Look(i);
        const LevelVisualSettings* b = Look((i + 1) % n);
        EXPECT_NE(a->objectsMaterial->color, b->objectsMaterial->color) << i;
        EXPECT_NE(a->waterMaterial->color, b->waterMaterial->color) << i;
        EXPECT_NE(a->skyboxMaterial->color, b->skyboxMaterial->color) << i;
        EXPECT_TRUE(a->lightColor != b->lightColor || a->lightIntensity != b->lightIntensity) << i;
        fog.insert(a->enableFog);
    }
    EXPECT_EQ(fog.size(), 2u);
}

TEST_F(LevelLooksGameTest, TheOneSunLivesInTheMainSceneAndNoLevelBringsItsOwn) {
    engine::SceneManager& scenes = game->Scenes();
    for (int index = 1; index < scenes.SceneCountInBuildSettings(); ++index) {
        const std::string path = std::string(TG_SOURCE_DIR) + "/assets/" + scenes.BuildScenePath(index);
        std::ifstream in(path);
        const nlohmann::json scene = nlohmann::json::parse(in, nullptr, true, true);
        for (const auto& object : scene.at("objects")) {
            for (const auto& component : object.value("components", nlohmann::json::array()))
                EXPECT_NE(component.value("type", ""), "Light") << path << ": " << object.value("name", "");
        }
    }
    // Level 1 is loaded: still the main scene's sun alone.
    EXPECT_EQ(game->GetWorld().FindObjectsOfType<engine::Light>().size(), 1u);
}

TEST_F(LevelLooksGameTest, TheFirstLevelsShowTheirHintUntilTheFirstTouch) {
    Quenfel::UI::TutorialItem* swipe = Entry(1);
    ASSERT_NE(swipe, nullptr);
    EXPECT_TRUE(swipe->GetSceneObject().ActiveInHierarchy());
    EXPECT_EQ(Entry(0), nullptr);
    InputSystem::Instance()->OnTouch.Raise();
    EXPECT_FALSE(swipe->GetSceneObject().ActiveSelf());
    GameC::Instance()->NextLevel();
    Frames(120);
    EXPECT_TRUE(Entry(2)->GetSceneObject().ActiveInHierarchy());
    EXPECT_FALSE(swipe->GetSceneObject().ActiveSelf());
    GameC::Instance()->NextLevel();
    Frames(120);
    EXPECT_TRUE(Entry(3)->GetSceneObject().ActiveInHierarchy());
    // Level 3's hint is still up (nobody touched); level 4 has no hint of its own and leaves that one to the
    // next touch.
    GameC::Instance()->NextLevel();
    Frames(120);
    InputSystem::Instance()->OnTouch.Raise();
    EXPECT_FALSE(Entry(3)->GetSceneObject().ActiveSelf());
}

}  // namespace
