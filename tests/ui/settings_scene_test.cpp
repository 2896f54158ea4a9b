// The settings widgets as the game data sets them up: place on phone screens, a real press, both prefabs.
#include <gtest/gtest.h>

#include "persistence/save_load_system.h"
#include "platform/audio/audio_listener.h"
#include "platform/input/input.h"
#include "platform/object/scene.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/render/sprite.h"
#include "platform/scene/asset_database.h"
#include "platform/ui/rect_transform.h"
#include "support/game_fixture.h"
#include "ui/settings_panel_ui.h"
#include "ui/settings_ui.h"

namespace {

// An axis-aligned rectangle with x0 <= x1 and y0 <= y1. The comparisons are strict, so rectangles
// that merely share an edge do not overlap: 0..10 and 10..20 fail at 10 < 10.
struct ScreenRect {
    float x0, y0, x1, y1;
    bool Overlaps(const ScreenRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Runs the real game at a chosen screen size and finds its controls by name, so that the tests see
// the layout from the game data.
class SettingsSceneTest : public GameTest {
protected:
    void Restart(int width, int height) {
        // The old engine is destroyed before the new one is built, so two never exist together.
        // Pointers into the previous game are dead from here on and have to be looked up again.
        game.reset();
        engine::EngineConfig config;
        config.logToStderr = false;
        config.screenWidth = width;
        config.screenHeight = height;
        game = std::make_unique<engine::Engine>(config);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(StartGame());
        Frames(90);  // the first level is in and uncovered
    }
    // Returns the first object with that name, switched off or not, which lets a test look at a
    // button before it appears. Objects in hidden scenes are skipped, and nullptr means there was
    // no match.
    engine::SceneObject* Named(const std::string& name) {
        for (engine::SceneObject* o : game->GetWorld().AllObjects()) {
            if (o->GetName() == name && !o->GetScene()->IsHidden()) return o;
        }
        return nullptr;
    }
    ScreenRect RectOf(const std::string& name) {
        engine::SceneObject* o = Named(name);
        // ASSERT cannot be used in a function that returns a value, so a missing object is
        // reported here and an empty rectangle is returned.
        EXPECT_NE(o, nullptr) << name;
        if (o == nullptr) return {};
        engine::Vector3 c[4];
        static_cast<engine::RectTransform&>(o->GetTransform()).GetWorldCorners(c);
        // Corners 0 and 2 lie diagonally opposite, which is enough to describe an unrotated
        // rectangle.
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }
    // Goes through pointer input at the centre of the control instead of raising onClick, so
    // position and layout are tested too. Down and up are fed in separate frames to make a full
    // press.
    void Press(const std::string& name) {
        const ScreenRect r = RectOf(name);
        const engine::Vector2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
        game->GetInput().FeedPointerDown(0, centre);
        Frame();
        game->GetInput().FeedPointerUp(0, centre);
        Frame();
    }
};

}  // namespace

TEST_F(SettingsSceneTest, TheSettingsButtonOverlapsNoOtherControlOnPhoneScreens) {
    // Three of the sizes share the shape 9:16 and 1080x2400 is the taller 9:20, so both scale and
    // proportions vary.
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{1080, 2400}, std::pair{1080, 1920}, std::pair{1440, 2560}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The screen size is part of the engine's configuration, so each size needs a new game.
        Restart(w, h);
        const ScreenRect settings = RectOf("SettingsButton");
        EXPECT_GT(settings.x0, 0);
        EXPECT_LT(settings.y1, static_cast<float>(h));
        for (const char* other : {"RestartButton", "LevelLabel", "Coins", "LevelsProgress", "BuyTurretButton"}) {
            EXPECT_FALSE(settings.Overlaps(RectOf(other))) << other;
        }
    }
}

TEST_F(SettingsSceneTest, PressingTheRealButtonsOpensTheDropDownAndMutesTheGame) {
    Restart(720, 1280);
    // Looked up after Restart, since the earlier game's objects are gone.
    auto* widget = game->GetWorld().FindObjectOfType<Quenfel::UI::SettingsUI>();
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(Named("SoundButton")->ActiveSelf());
    Press("SettingsButton");
    EXPECT_TRUE(widget->IsOpened());
    // The widget counts as opened right after the press, but the sound button is given some frames
    // to come out before it is pressed.
    Frames(15);
    ASSERT_TRUE(Named("SoundButton")->ActiveSelf());
    Press("SoundButton");
    // One press must change both the audible volume and the stored setting.
    EXPECT_FLOAT_EQ(game->Audio().Volume(), 0);
    EXPECT_FALSE(SLS::Data()->Settings.SoundEnabled.Value());
    // The icon is the whole off picture, named by its file.
    auto* icon = Named("SoundButton")->GetTransform().Find("Icon")->GetSceneObject().GetComponent<engine::Image>();
    ASSERT_NE(icon->GetSprite(), nullptr);
    EXPECT_EQ(game->Scenes().Assets().PathOf(icon->GetSprite()), "sprites/ui/sound_off.png");
    EXPECT_EQ(icon->GetSprite()->Size().x, 128);
}

TEST_F(SettingsSceneTest, ThePanelPrefabLoadsWithItsPrivacyButtonHidden) {
    ASSERT_TRUE(StartGame());
    engine::LoadError err;
    engine::SceneObject* panel = game->Scenes().Assets().LoadPrefab("prefabs/ui/settings_panel.json", err);
    ASSERT_NE(panel, nullptr) << err.ToString();
    ASSERT_NE(panel->GetComponent<Quenfel::UI::SettingsPanelUI>(), nullptr);
    engine::Transform* privacy = panel->GetTransform().Find("Panel")->Find("PrivacyPolicyButton");
    ASSERT_NE(privacy, nullptr);
    // The prefab itself has to carry the button switched off, because no frame has run since it
    // was loaded.
    EXPECT_FALSE(privacy->GetSceneObject().ActiveSelf());
}
