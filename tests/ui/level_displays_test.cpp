/*
 * Checks the UI parts that show how far the player has got: the row of level markers, the level
 * label with its restart button, the progress bar and the stage list. The tests build small scene
 * objects by hand, write the level into the saved data, and then drive the widgets through direct
 * calls or the game's level events. Results are read back from sprites, texts, colours and
 * transforms, mostly after running some frames, because pulses and bar fills are tweens. The
 * stored level has to be in place before the row starts or a load event is raised, since that is
 * what the widgets display.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/sprite.h"
#include "platform/scene/json_fields.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/level_ui.h"
#include "ui/levels_progress_ui.h"
#include "ui/progress_bar.h"
#include "ui_fixture.h"

using Quenfel::UI::LevelInProgressBarUI;
using Quenfel::UI::LevelsProgressUI;
using Quenfel::UI::LevelUI;
using Quenfel::UI::ProgressBar;
using Quenfel::UI::StageProgress;

namespace {

// Builds markers and rows without scene files, and turns the look of a row into a short string
// that tests can compare.
class LevelDisplaysTest : public UiTest {
protected:
    // The width matters because the row adds up the widths of its markers to place them. The
    // object must be created with a RectTransform, as the cast below relies on it.
    LevelInProgressBarUI* MakeMarker(float width) {
        engine::SceneObject* o = engine::SceneObject::CreateWith<engine::RectTransform>("Marker");
        static_cast<engine::RectTransform&>(o->GetTransform()).SetSizeDelta({width, 60});
        auto* marker = o->AddComponent<LevelInProgressBarUI>();
        marker->icon = Make("Icon", o)->AddComponent<engine::Image>();
        marker->activeSprite = &active;
        marker->inactiveSprite = &inactive;
        marker->completedSprite = &completed;
        marker->pulseDuration = 0.5f;
        marker->minPulseAlpha = 0.4f;
        marker->maxPulseAlpha = 1;
        o->SetActive(false);  // a template
        return marker;
    }
    // Stores the level before the row exists, so that the first frame after this call already lays
    // out the markers for it. The last slot gets its own, wider template: 160 against 100.
    LevelsProgressUI* MakeRow(int level) {
        Data().Game.Level.SetValue(level);
        engine::SceneObject* o = engine::SceneObject::CreateWith<engine::RectTransform>("Row");
        auto* row = o->AddComponent<LevelsProgressUI>();
        row->commonLevelTemplate = MakeMarker(100);
        row->lastLevelTemplate = MakeMarker(160);
        return row;
    }
    // One letter per slot: c completed, a active (and pulsing), i inactive.
    std::string States(const LevelsProgressUI& row) {
        // Two more letters mark broken states: '?' is the active sprite without a running pulse,
        // and '-' is a sprite that is none of the three. No expected string contains them, so
        // either one fails the comparison.
        std::string s;
        for (const auto& m : row.levels) {
            const engine::Sprite* shown = m->icon->GetSprite();
            const bool pulsing = engine::Tween::IsTweening(&m->icon->GetTransform());
            s += shown == &completed ? 'c' : shown == &active ? (pulsing ? 'a' : '?') : shown == &inactive ? 'i' : '-';
        }
        return s;
    }
    // States() tells these apart by address, so they need no texture.
    engine::Sprite active{"active", nullptr}, inactive{"inactive", nullptr}, completed{"completed", nullptr};
};

TEST_F(LevelDisplaysTest, TheStoredLevelPicksTheSlotOfItsGroup) {
    struct Case {
        int level;
        const char* states;
    };
    // The slot is (level - 1) modulo 7, always brought into 0..6. Level 10 gives 9 mod 7 = 2, so
    // two are completed and the third is active. Level 0 gives -1, which becomes slot 6, and level
    // -1 gives -2, which becomes slot 5. The largest int lands on slot 0 and the smallest on slot
    // 4.
    for (const Case c : {Case{1, "aiiiiii"}, Case{7, "cccccca"}, Case{8, "aiiiiii"}, Case{10, "ccaiiii"},
                         Case{0, "cccccca"}, Case{-1, "cccccai"}, Case{2147483647, "aiiiiii"},
                         Case{-2147483647 - 1, "ccccaii"}}) {  // the extremes neither overflow nor wrap
        Boot();  // past the first level load, which kills every tween
        LevelsProgressUI* row = MakeRow(c.level);
        Frame();
        EXPECT_EQ(States(*row), c.states) << "level " << c.level;
        EXPECT_TRUE(row->GetSceneObject().ActiveSelf());
    }
}

// Each slot is a copy made at start-up: a count from data beyond the bound is a load error.
TEST_F(LevelDisplaysTest, TheRowsLevelCountFromDataHasABound) {
    // One past the upper bound, one below the lower bound, and the largest int.
    for (const char* count : {"101", "-1", "2147483647"}) {
        auto* row = engine::SceneObject::Create("Row")->AddComponent<LevelsProgressUI>();
        // The number is pasted in as bare JSON, so the reader sees a number and not a string.
        const engine::Json fields = engine::Json::parse(std::string("{\"levelsCount\": ") + count + "}");
        engine::JsonFieldReader reader(
            fields, [](const std::string&, engine::Object*&, std::string&) { return false; });
        row->Reflect(reader);
        EXPECT_TRUE(reader.Failed()) << count;
        EXPECT_EQ(reader.ErrorMessage(), "expected a whole number from 0 to 100") << count;
        // A refused value leaves the field at its default of seven.
        EXPECT_EQ(row->levelsCount, 7);
    }
}

TEST_F(LevelDisplaysTest, SevenMarkersOf100WithALastOf160Make760AndStandAtTheirSlotCentres) {
    LevelsProgressUI* row = MakeRow(1);
    Frame();
    // Six common markers and the last one: 6 * 100 + 160 = 760.
    EXPECT_FLOAT_EQ(row->RowWidth(), 760);
    ASSERT_EQ(row->levels.size(), 7u);
    // The slots are equally wide even though the last marker is wider: 760 / 7 is about 108.57.
    // Positions count from the middle of the row, so the first centre is 54.29 - 380 = -325.71 and
    // the last is 325.71.
    const float slot = 760.0f / 7;
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_NEAR(row->levels[i]->GetTransform().LocalPosition().x, slot / 2 + slot * i - 380, 1e-3f) << i;
    }
    EXPECT_NEAR(row->levels[6]->GetTransform().LocalPosition().x, 380 - slot / 2, 1e-3f);
    // The last slot must come from lastLevelTemplate, which its width of 160 proves.
    const auto& last = static_cast<const engine::RectTransform&>(row->levels[6]->GetTransform());
    EXPECT_FLOAT_EQ(last.Rect().width, 160);
}

TEST_F(LevelDisplaysTest, TheRowRefreshesOnEveryLoadAndHidesWhenTheLevelStarts) {
    LevelsProgressUI* row = MakeRow(1);
    Boot();
    gameC->LevelStart();
    EXPECT_FALSE(row->GetSceneObject().ActiveSelf());
    // Changing the stored level alone is not the signal: the load event that follows brings the
    // row back and makes it read level 3, which is slot 2.
    Data().Game.Level.SetValue(3);
    gameC->OnLevelLoaded.Raise(3);
    EXPECT_TRUE(row->GetSceneObject().ActiveSelf());
    EXPECT_EQ(States(*row), "ccaiiii");
}

TEST_F(LevelDisplaysTest, SetActiveOnAPulsingMarkerRestartsThePulse) {
    LevelInProgressBarUI* marker = MakeMarker(100);
    // MakeMarker returns a switched-off template, so a test that uses the marker itself has to
    // turn it on.
    marker->GetSceneObject().SetActive(true);
    marker->SetActive();
    // Part of the way through the 0.5 s pulse, alpha has left its maximum and the scale has left
    // its starting value of 0.9.
    Run(0.3f);
    EXPECT_LT(marker->icon->GetColor().a, 1);
    EXPECT_GT(marker->icon->GetTransform().LocalScale().x, 0.9f);
    // Calling it again must start from the beginning and not carry on from the half-faded state.
    // The checks follow without a frame between, so the reset happens inside the call.
    marker->SetActive();
    EXPECT_FLOAT_EQ(marker->icon->GetColor().a, 1);  // maxPulseAlpha
    EXPECT_FLOAT_EQ(marker->icon->GetTransform().LocalScale().x, 0.9f);
    // Leaving the active state has to stop the tween and also undo what it changed, or the icon
    // would stay shrunken and faint.
    marker->SetCompleted();
    EXPECT_FALSE(engine::Tween::IsTweening(&marker->icon->GetTransform()));
    EXPECT_FLOAT_EQ(marker->icon->GetTransform().LocalScale().x, 1);
    EXPECT_FLOAT_EQ(marker->icon->GetColor().a, 1);
}

TEST_F(LevelDisplaysTest, LevelLabelShowsTheStoredLevelAndLocksRestartWhileLoading) {
    engine::SceneObject* o = Make("Level");
    auto* label = o->AddComponent<LevelUI>();
    label->levelText = o->AddComponent<engine::Text>();
    label->restartButton = Make("Restart", o)->AddComponent<engine::Button>();
    Boot();
    Data().Game.Level.SetValue(12);
    gameC->OnLevelStartLoading.Raise(12);
    EXPECT_FALSE(label->restartButton->Interactable());
    // The event carries a scene number while the label shows the stored level, so 4 must not
    // appear in the text.
    gameC->OnLevelLoaded.Raise(4);  // the fourth scene of a looping list
    EXPECT_TRUE(label->restartButton->Interactable());
    EXPECT_EQ(label->levelText->GetText(), "Level 12");
    int loads = 0;
    gameC->OnShowFadeUI.Subscribe([&] { ++loads; });
    // Restarting asks for the fade once and leaves the stored level as it was.
    label->restartButton->onClick.Raise();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Data().Game.Level.Value(), 12);
}

TEST_F(LevelDisplaysTest, ProgressBarFillsAndWritesItsPercentage) {
    engine::SceneObject* o = Make("Progress");
    auto* bar = o->AddComponent<ProgressBar>();
    bar->bar = Make("Bar", o)->AddComponent<engine::Image>();
    bar->text = Make("Text", o)->AddComponent<engine::Text>();
    bar->SetProgress(0.5f);
    // The text changes within the call, while the fill is tweened and needs the frames run below.
    EXPECT_EQ(bar->text->GetText(), "50 %");
    Run(0.3f);
    EXPECT_FLOAT_EQ(bar->bar->FillAmount(), 0.5f);
    // With two arguments the fill is their quotient, 3 / 4 = 0.75, and the text takes the first
    // one.
    bar->SetProgress(3, 4);
    EXPECT_EQ(bar->text->GetText(), "3 %");
    Run(0.3f);
    EXPECT_FLOAT_EQ(bar->bar->FillAmount(), 0.75f);
    // A total of zero must give an empty bar and not a division result such as infinity.
    bar->SetProgress(1, 0);
    Run(0.3f);
    EXPECT_FLOAT_EQ(bar->bar->FillAmount(), 0);
    bar->ResetProgress();
    EXPECT_EQ(bar->text->GetText(), "0 %");
}

TEST_F(LevelDisplaysTest, StagesRunFromInProgressToDone) {
    engine::Sprite off("off", nullptr), running("running", nullptr), done("done", nullptr);
    auto* stages = Make("Stages")->AddComponent<StageProgress>();
    for (int i = 0; i < 3; ++i) {
        StageProgress::Stage s;
        s.image = Make("Stage")->AddComponent<engine::Image>();
        s.inactiveSprite = &off;
        s.inProgressSprite = &running;
        s.doneSprite = &done;
        stages->stages.push_back(s);
    }
    auto shown = [&] {
        std::string s;
        // 'd' is done, 'r' is in progress, and 'o' stands for whatever else the image shows.
        for (auto& st : stages->stages) s += st.image->GetSprite() == &done ? 'd' : st.image->GetSprite() == &running ? 'r' : 'o';
        return s;
    };
    stages->ResetStages();
    EXPECT_EQ(shown(), "roo");
    // Stage numbers start at 1: ending stage 1 marks the first image done and puts the second in
    // progress.
    stages->EndStage(1);
    EXPECT_EQ(shown(), "dro");
    // The last stage has no follower, so just the third image changes. The second stays in
    // progress because ending a stage does not touch the earlier ones.
    stages->EndStage(3);
    EXPECT_EQ(shown(), "drd");
    stages->EndStage(0);  // outside the list: nothing before the first, the first in progress
    stages->EndStage(9);
    EXPECT_EQ(shown(), "rrd");
}

}  // namespace
