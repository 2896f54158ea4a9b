// The settings widgets: stored choices applied on start, toggles with their haptic order, the drop-down's
// 0.2 s fades and the panel's tweens.
#include <gtest/gtest.h>

#include "core/game_c.h"
#include "persistence/save_load_system.h"
#include "platform/audio/audio_listener.h"
#include "platform/object/scene_object.h"
#include "platform/render/texture.h"
#include "platform/sdk/haptics.h"
#include "platform/storage/storage.h"
#include "platform/ui/canvas_group.h"
#include "services/analytics_helper.h"
#include "services/taptic.h"
#include "support/engine_fixture.h"
#include "ui/settings_panel_ui.h"
#include "ui/settings_ui.h"

using engine::sdk::HapticPreset;
using engine::sdk::Haptics;
using Quenfel::UI::BaseSettingsUI;

namespace {

// Opens the designer fields to the tests.
template <typename Widget>
struct Open : Widget {
    using BaseSettingsUI::background;
    using BaseSettingsUI::settingsButton;
    using BaseSettingsUI::showSoundButton;
    using BaseSettingsUI::showVibrationButton;
    using BaseSettingsUI::sound;
    using BaseSettingsUI::soundButton;
    using BaseSettingsUI::soundOff;
    using BaseSettingsUI::soundOn;
    using BaseSettingsUI::vibration;
    using BaseSettingsUI::vibrationButton;
    using BaseSettingsUI::vibrationOff;
    using BaseSettingsUI::vibrationOn;
};
// Stacks the panel's own fields on the shared ones from Open, so Wire can fill either widget and
// MakePanel can add the rest.
struct OpenPanel : Open<Quenfel::UI::SettingsPanelUI> {
    using SettingsPanelUI::closeSettingsButton;
    using SettingsPanelUI::privacyPolicyButton;
    using SettingsPanelUI::settingsHolder;
    using SettingsPanelUI::showPrivacyPolicyButton;
};
using OpenDropDown = Open<Quenfel::UI::SettingsUI>;

class SettingsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AnalyticsHelper::ResetForNewRun();
        // Four separate Sprite objects share one name and one texture. The tests compare sprite
        // pointers, so only the identity of each object matters, not what it shows.
        for (auto& s : sprites) s = std::make_unique<engine::Sprite>("icon", &picture);
    }
    // The save system (and game controller) with the record `stored` already in the store.
    void StartGame(const std::string& stored = "") {
        // The record goes into the store before the save system exists, so it is there whenever
        // that component loads. An empty argument leaves the key alone, and the game then starts
        // from its default settings.
        if (!stored.empty()) game->GetStorage().SetString("Data", stored);
        engine::SceneObject* root = engine::SceneObject::Create("Game");
        save = root->AddComponent<SaveLoadSystem>();
        root->AddComponent<GameC>();
    }
    // Builds the stored JSON by hand so a test can choose both settings. Record(true, false) ends
    // in "SoundEnabled":{"Value":true},"VibrationEnabled":{"Value":false}}}, where the last three
    // braces close the vibration entry, the settings and the whole record.
    static std::string Record(bool sound, bool vibration) {
        return std::string(R"({"Game":{"Level":{"Value":1},"Coins":{"Value":0}},"Settings":{"SoundEnabled":{"Value":)") +
               (sound ? "true" : "false") + R"(},"VibrationEnabled":{"Value":)" + (vibration ? "true" : "false") +
               "}}}";
    }
    // The Image sits on the same object as the Button because the drop-down fades that picture
    // too, and the fade test looks it up there. The active state is set last, once both components
    // are in place.
    engine::Button* MakeButton(const std::string& name, engine::SceneObject* parent, bool active = true) {
        engine::SceneObject* o = engine::SceneObject::Create(name, &parent->GetTransform());
        o->AddComponent<engine::Image>();
        auto* b = o->AddComponent<engine::Button>();
        o->SetActive(active);
        return b;
    }
    engine::Image* MakeImage(const std::string& name, engine::SceneObject* parent) {
        return engine::SceneObject::Create(name, &parent->GetTransform())->AddComponent<engine::Image>();
    }
    // Fills the fields both widgets share. Each icon is a child of its button, so hiding a button
    // hides its icon as well. The drop-down passes false for togglesActive because its toggles
    // start hidden, the panel passes true.
    template <typename W>
    void Wire(W* w, engine::SceneObject* root, bool togglesActive) {
        w->settingsButton = MakeButton("Settings", root);
        w->soundButton = MakeButton("Sound", root, togglesActive);
        w->vibrationButton = MakeButton("Vibration", root, togglesActive);
        w->sound = MakeImage("SoundIcon", &w->soundButton->GetSceneObject());
        w->vibration = MakeImage("VibrationIcon", &w->vibrationButton->GetSceneObject());
        w->background = MakeImage("Background", root);
        w->soundOn = sprites[0].get();
        w->soundOff = sprites[1].get();
        w->vibrationOn = sprites[2].get();
        w->vibrationOff = sprites[3].get();
    }
    OpenDropDown* MakeDropDown() {
        engine::SceneObject* root = engine::SceneObject::Create("Settings");
        // The root stays inactive while the widget is added and wired, so the widget is switched
        // on only when its fields are set. MakePanel keeps the same order.
        root->SetActive(false);
        auto* w = root->AddComponent<OpenDropDown>();
        Wire(w, root, false);
        root->SetActive(true);
        return w;
    }
    // Builds the closed panel: the close and privacy buttons live under the holder and disappear
    // with it, while the background hangs from the root and has to be switched off separately.
    OpenPanel* MakePanel() {
        engine::SceneObject* root = engine::SceneObject::Create("SettingsPanel");
        root->SetActive(false);
        auto* w = root->AddComponent<OpenPanel>();
        Wire(w, root, true);
        engine::SceneObject* holder = engine::SceneObject::Create("Holder", &root->GetTransform());
        w->settingsHolder = holder->AddComponent<engine::CanvasGroup>();
        w->closeSettingsButton = MakeButton("Close", holder);
        w->privacyPolicyButton = MakeButton("Privacy", holder);
        holder->SetActive(false);
        w->background->GetSceneObject().SetActive(false);
        // Called by hand to apply the show flags. MakeButton leaves the privacy button active, and
        // this call is what hides it, as its flag is off by default.
        w->OnValidate();
        root->SetActive(true);
        return w;
    }
    static float Alpha(const engine::Graphic* g) { return g->GetColor().a; }
    // The count adds up over a whole test, so expected values grow with each click instead of
    // starting again at zero.
    static int Selections() { return Haptics::Get().PlayCount(HapticPreset::Selection); }

    // Declared before the sprites so that it is destroyed after them, since each sprite was given
    // its address.
    engine::Texture picture{4, 4};
    std::unique_ptr<engine::Sprite> sprites[4];
    // Not owned here: the component belongs to the scene object. It is null until StartGame runs,
    // so a test must call that before reading the saved data.
    SaveLoadSystem* save = nullptr;
};

}  // namespace

TEST_F(SettingsTest, StoredOffStartsSilentWithoutHapticsAndShowsOffPictures) {
    StartGame(Record(false, false));
    auto* w = MakeDropDown();
    Frame();  // first frame: Init, without waiting for the game controller
    EXPECT_FLOAT_EQ(game->Audio().Volume(), 0);
    EXPECT_FALSE(Taptic::TapticOn());
    EXPECT_EQ(w->sound->GetSprite(), w->soundOff.Get());
    EXPECT_EQ(w->vibration->GetSprite(), w->vibrationOff.Get());
    EXPECT_FALSE(w->IsOpened());
    Frames(5);
    // These calls go past the widget, so a total of zero shows that Taptic itself drops haptics
    // while the stored choice is off.
    Taptic::Light();
    Taptic::Success();
    EXPECT_EQ(Haptics::Get().TotalPlays(), 0);
}

TEST_F(SettingsTest, StoredOnStartsAudibleWithOnPictures) {
    StartGame(Record(true, true));
    game->Audio().SetVolume(0);  // whatever came before, the record wins
    auto* w = MakeDropDown();
    Frame();
    EXPECT_FLOAT_EQ(game->Audio().Volume(), 1);
    EXPECT_TRUE(Taptic::TapticOn());
    EXPECT_EQ(w->sound->GetSprite(), w->soundOn.Get());
    EXPECT_EQ(w->vibration->GetSprite(), w->vibrationOn.Get());
}

TEST_F(SettingsTest, SwitchingVibrationOffGivesNoTickAndOnGivesOne) {
    StartGame();
    auto* w = MakeDropDown();
    Frame();
    // With no stored record vibration starts on. The test stops here if that fails, because the
    // two clicks below would then mean the opposite.
    ASSERT_TRUE(Taptic::TapticOn());
    w->vibrationButton->onClick.Raise();
    EXPECT_FALSE(save->Data()->Settings.VibrationEnabled.Value());
    EXPECT_FALSE(Taptic::TapticOn());
    EXPECT_EQ(w->vibration->GetSprite(), w->vibrationOff.Get());
    // The new choice has to apply before the tick is requested. A tick played first would already
    // count 1 here, and switching back on would then give none.
    EXPECT_EQ(Selections(), 0);
    w->vibrationButton->onClick.Raise();
    EXPECT_TRUE(save->Data()->Settings.VibrationEnabled.Value());
    EXPECT_EQ(w->vibration->GetSprite(), w->vibrationOn.Get());
    EXPECT_EQ(Selections(), 1);
}

TEST_F(SettingsTest, SoundToggleSwitchesTheGlobalVolumeAndIsStored) {
    StartGame();
    auto* w = MakeDropDown();
    Frame();
    w->soundButton->onClick.Raise();
    EXPECT_FLOAT_EQ(game->Audio().Volume(), 0);
    EXPECT_FALSE(save->Data()->Settings.SoundEnabled.Value());
    EXPECT_EQ(w->sound->GetSprite(), w->soundOff.Get());
    // Unlike switching vibration off, muting the sound still gives its tick, because vibration is
    // on throughout this test.
    EXPECT_EQ(Selections(), 1);
    Frames(120);  // past the save delay
    // The search text has no spaces, so it also relies on the save being written as compact JSON.
    EXPECT_NE(game->GetStorage().GetString("Data").find(R"("SoundEnabled":{"Value":false})"), std::string::npos);
    w->soundButton->onClick.Raise();
    EXPECT_FLOAT_EQ(game->Audio().Volume(), 1);
    EXPECT_TRUE(save->Data()->Settings.SoundEnabled.Value());
}

TEST_F(SettingsTest, DropDownFadesItsFivePicturesOverAFifthOfASecond) {
    StartGame();
    auto* w = MakeDropDown();
    // The length of this frame matters: the fade takes its first step inside the click, before
    // another frame runs, so the 0.05 s set here gives 0.05 / 0.2 = 0.25.
    Frame(0.05f);
    // Each toggle contributes two pictures, the button's own Image and the icon on top of it. With
    // the background that makes five, and all must move in step.
    engine::Graphic* pictures[] = {w->background.Get(), w->sound.Get(), w->vibration.Get(),
                                   w->soundButton->template GetComponent<engine::Image>(),
                                   w->vibrationButton->template GetComponent<engine::Image>()};
    w->settingsButton->onClick.Raise();
    EXPECT_TRUE(w->IsOpened());
    EXPECT_EQ(Selections(), 1);
    EXPECT_TRUE(w->soundButton->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(w->vibrationButton->GetSceneObject().ActiveSelf());
    for (auto* p : pictures) EXPECT_NEAR(Alpha(p), 0.25f, 1e-4f);  // the first step in the toggle's frame
    Frame(0.05f);
    for (auto* p : pictures) EXPECT_NEAR(Alpha(p), 0.5f, 1e-4f);
    // From 0.5 the next two frames reach 0.75 and 1. The third is spare and shows that the value
    // holds.
    Frames(3, 0.05f);
    for (auto* p : pictures) EXPECT_FLOAT_EQ(Alpha(p), 1);
    w->settingsButton->onClick.Raise();
    // Closing steps to 0.75 within the click, then to 0.5, 0.25 and 0. Two spare frames let the
    // fade finish and switch the toggles off.
    Frames(5, 0.05f);
    EXPECT_FALSE(w->IsOpened());
    for (auto* p : pictures) EXPECT_FLOAT_EQ(Alpha(p), 0);
    EXPECT_FALSE(w->soundButton->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(w->vibrationButton->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(w->background->GetSceneObject().ActiveSelf());  // stays on at no opacity
}

TEST_F(SettingsTest, TogglingDuringAFadeRestartsFromTheNewDirectionsStart) {
    StartGame();
    auto* w = MakeDropDown();
    Frame(0.05f);
    w->TogglePanel();
    Frame(0.05f);  // half open
    ASSERT_NEAR(Alpha(w->background.Get()), 0.5f, 1e-4f);
    w->TogglePanel();
    EXPECT_NEAR(Alpha(w->background.Get()), 0.75f, 1e-4f);  // closing starts near 1, not at 0.5
    // Only the closing fade may still be running. The interrupted opening would move towards 0.75
    // in this frame, so 0.5 shows that it no longer has a say.
    Frame(0.05f);
    EXPECT_NEAR(Alpha(w->background.Get()), 0.5f, 1e-4f);
    Frames(4, 0.05f);
    EXPECT_FLOAT_EQ(Alpha(w->background.Get()), 0);
    EXPECT_FALSE(w->soundButton->GetSceneObject().ActiveSelf());
}

TEST_F(SettingsTest, ADropDownToggleWhoseFlagIsClearedIsNeverSwitchedOn) {
    StartGame();
    auto* w = MakeDropDown();
    // Cleared before the first frame. The button was created inactive, so the test checks that
    // opening leaves it that way, not that something hides it.
    w->showVibrationButton = false;
    Frame();
    w->TogglePanel();
    Frames(20);
    EXPECT_TRUE(w->soundButton->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(w->vibrationButton->GetSceneObject().ActiveSelf());
}

TEST_F(SettingsTest, PanelOpensWithTheSettingsButtonAndClosesWithItsCloseButton) {
    StartGame();
    auto* w = MakePanel();
    EXPECT_FALSE(w->privacyPolicyButton->GetSceneObject().ActiveSelf());  // hidden by default
    EXPECT_TRUE(w->soundButton->GetSceneObject().ActiveSelf());
    Frame();
    engine::SceneObject& holder = w->settingsHolder->GetSceneObject();
    w->settingsButton->onClick.Raise();
    EXPECT_TRUE(w->IsOpened());
    EXPECT_TRUE(holder.ActiveSelf());
    // The holder is fully opaque at once. Opening is shown by its scale growing from 0.5 to 1 and
    // by the background fading from 0 to 0.75.
    EXPECT_FLOAT_EQ(w->settingsHolder->GetAlpha(), 1);
    EXPECT_FLOAT_EQ(holder.GetTransform().LocalScale().x, 0.5f);
    EXPECT_TRUE(w->background->GetSceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(w->background.Get()), 0);
    Frames(31);
    EXPECT_FLOAT_EQ(holder.GetTransform().LocalScale().x, 1);
    EXPECT_FLOAT_EQ(Alpha(w->background.Get()), 0.75f);

    w->closeSettingsButton->onClick.Raise();
    EXPECT_FALSE(w->IsOpened());
    EXPECT_EQ(Selections(), 2);
    // The 31 frames of closing are split so the middle can be seen: the holder is still partly
    // visible and must stay active, because it is switched off only when its fade ends.
    Frames(15);
    EXPECT_GT(w->settingsHolder->GetAlpha(), 0);
    EXPECT_TRUE(holder.ActiveSelf());
    Frames(16);
    EXPECT_FALSE(holder.ActiveSelf());
    EXPECT_FALSE(w->background->GetSceneObject().ActiveSelf());
    // Raise runs the listeners directly, so the click counts although the button is hidden. The
    // third tick follows those of opening and closing.
    w->privacyPolicyButton->onClick.Raise();
    EXPECT_EQ(Selections(), 3);
}

// Closing and opening again before the closing fade ends: the old fade must not switch the open panel off.
TEST_F(SettingsTest, PanelReopenedDuringItsClosingFadeStaysOpen) {
    StartGame();
    auto* w = MakePanel();
    Frame();
    w->TogglePanel();
    Frames(40);
    w->TogglePanel();
    // Ten frames land inside the closing fade, which the test above sees still running after 15.
    Frames(10);
    w->TogglePanel();
    // Long enough for the abandoned closing fade to have reached its end as well, so a leftover
    // switch-off would show in the checks below.
    Frames(40);
    EXPECT_TRUE(w->IsOpened());
    EXPECT_TRUE(w->settingsHolder->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(w->background->GetSceneObject().ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(w->background.Get()), 0.75f);
}

TEST_F(SettingsTest, PanelShowsWhatItsFlagsAsk) {
    StartGame();
    auto* w = MakePanel();
    w->showSoundButton = false;
    w->showPrivacyPolicyButton = true;
    // Flags changed after the panel was built have no effect until this call, which applies them
    // without needing a frame. One flag is turned off and one on, so both directions are covered.
    w->OnValidate();
    EXPECT_FALSE(w->soundButton->GetSceneObject().ActiveSelf());
    EXPECT_TRUE(w->vibrationButton->GetSceneObject().ActiveSelf());
    // ActiveSelf reads the button's own state, so this holds even though the holder above it is
    // still switched off.
    EXPECT_TRUE(w->privacyPolicyButton->GetSceneObject().ActiveSelf());
}
