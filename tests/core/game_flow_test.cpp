/*
 * Boots the game and follows its level flow from start-up through covering, loading, winning,
 * losing and failed loads to the first touch. A journal subscribed to the game controller's events
 * notes each with its frame number; tests run frames, then compare the journal with the loaded
 * scenes, the cover, the haptics, the analytics and the stored record. Stored data has to be in
 * place before the game boots, because the first level is chosen from it. One test uses a bare
 * engine instead, to show a level controller with nothing to load from.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/game_c.h"
#include "core/level_start_on_first_touch.h"
#include "core/levels_controller.h"
#include "core/scene_levels_provider.h"
#include "persistence/save_load_system.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/object/world.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/haptics.h"
#include "platform/storage/log.h"
#include "platform/storage/storage.h"
#include "platform/ui/canvas_group.h"
#include "scene_faders/scene_fader_contoller.h"
#include "support/game_fixture.h"

using engine::sdk::HapticPreset;
using engine::sdk::Haptics;

namespace {

// Writes the game controller's events, with the frame they came in, into one journal.
struct Journal {
    std::vector<std::string> lines;
    // The handlers keep this journal's address, so it must stay where it is for as long as the
    // game can raise events. Call it once per game: a second call would write each event twice.
    void Watch(GameC& game) {
        game.OnInitCompleted.Subscribe([this] { Add("InitCompleted"); });
        game.OnShowFadeUI.Subscribe([this] { Add("ShowFadeUI"); });
        game.OnLevelStartLoading.Subscribe([this](int l) { Add("LevelStartLoading " + std::to_string(l)); });
        game.OnLevelLoaded.Subscribe([this](int s) { Add("LevelLoaded " + std::to_string(s)); });
        game.OnLevelEnd.Subscribe([this](bool w) { Add(std::string("LevelEnd ") + (w ? "win" : "lose")); });
    }
    // An entry looks like "2 InitCompleted". Tests that don't care about the frame cut at the
    // first space or compare only the end.
    void Add(const std::string& what) {
        lines.push_back(std::to_string(engine::Time::Get().frameCount) + " " + what);
    }
};

class GameFlowTest : public GameTest {
protected:
    // Subscribes after the start but before any frame is run, so events of the earliest frames are
    // caught too. Returns null if the game did not start. The local name hides the fixture's
    // engine pointer; outside this method, game is the engine and game_ the controller.
    GameC* Boot() {
        if (!StartGame()) return nullptr;
        GameC* game = game_ = GameC::Instance();
        journal.Watch(*game);
        return game;
    }
    // Build index 0 is the main scene, which stays loaded, so only indices from 1 up count: main
    // plus level 2 gives 1.
    int LevelScenes() const {
        int n = 0;
        for (engine::Scene* s : game->Scenes().LoadedScenes()) n += s->BuildIndex() >= 1 ? 1 : 0;
        return n;
    }
    // Looks the fader up on each call and returns the canvas group on the same object, whose
    // blocksRaycasts the tests read as "covered". The main scene must be loaded first.
    engine::CanvasGroup* Cover() const {
        return game->GetWorld().FindObjectOfType<Quenfel::SceneFaders::SceneFaderContoller>()
            ->GetSceneObject()
            .GetComponent<engine::CanvasGroup>();
    }
    GameC* game_ = nullptr;
    Journal journal;
};

TEST_F(GameFlowTest, StartUpRaisesInitOnceAFrameLateThenLoadsLevelOne) {
    ASSERT_NE(Boot(), nullptr);
    Frames(60);
    ASSERT_GE(journal.lines.size(), 4u);
    // Frame 1 runs GameC's first frame; the init and the first load follow one frame later.
    EXPECT_EQ(journal.lines[0], "2 InitCompleted");
    EXPECT_EQ(journal.lines[1], "2 ShowFadeUI");
    // The frame number is cut off here because it depends on how long the cover takes to close.
    EXPECT_EQ(journal.lines[2].substr(journal.lines[2].find(' ') + 1), "LevelStartLoading 1");
    EXPECT_EQ(journal.lines[3].substr(journal.lines[3].find(' ') + 1), "LevelLoaded 1");
    int inits = 0;
    // Counted over the whole journal, since checking the first entry alone would not show a later
    // repeat.
    for (const auto& l : journal.lines) inits += l.find("InitCompleted") != std::string::npos ? 1 : 0;
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(LevelScenes(), 1);
    EXPECT_EQ(Haptics::Get().PlayCount(HapticPreset::LightImpact), 1);
    // The record was written at the first load.
    EXPECT_EQ(engine::Storage::Get().GetString("Data"),
              "{\"Game\":{\"Level\":{\"Value\":1},\"Coins\":{\"Value\":0}},\"Settings\":{\"SoundEnabled\":"
              "{\"Value\":true},\"VibrationEnabled\":{\"Value\":true}}}");
}

TEST_F(GameFlowTest, CoverTimingAndTouchBlockingOfATransition) {
    ASSERT_NE(Boot(), nullptr);
    Frame();
    EXPECT_TRUE(Cover()->blocksRaycasts);  // the game starts covered
    Frames(120);
    EXPECT_FALSE(Cover()->blocksRaycasts);  // uncovered once the level is in
    // Drops the start-up entries, so what follows comes from the restart alone.
    journal.lines.clear();
    const float asked = engine::Time::Get().time;
    // Stays at -1 if no load starts, which puts the difference below far from half a second and
    // fails the check.
    float startedLoading = -1;
    game_->OnLevelStartLoading.Subscribe([&](int) { startedLoading = engine::Time::Get().time; });
    game_->RestartLevel();
    EXPECT_TRUE(Cover()->blocksRaycasts);  // from the Show call on, not from its end
    Frames(120);
    // Loading waits for the half-second cover. The tolerance of one and a half frames, 0.025 s,
    // absorbs the rounding to whole frames.
    EXPECT_NEAR(startedLoading - asked, 0.5f, 1.5f / 60.0f);
    ASSERT_GE(journal.lines.size(), 3u);
    // The unload, load and one more frame come after the cover: the level is reported a few frames later.
    EXPECT_NE(journal.lines.back().find("LevelLoaded 1"), std::string::npos);
    EXPECT_FALSE(Cover()->blocksRaycasts);
    EXPECT_EQ(LevelScenes(), 1);
}

TEST_F(GameFlowTest, WinNextLevelAndLoseRestartFollowTheirPaths) {
    ASSERT_NE(Boot(), nullptr);
    // 90 frames are 1.5 s, enough for the half-second cover and the few frames of unloading and
    // loading behind it.
    Frames(90);
    // Ending a level only reports the result; the next scene is loaded by the separate call that
    // follows.
    game_->LevelEnd(true);
    EXPECT_EQ(Haptics::Get().PlayCount(HapticPreset::Success), 1);
    game_->NextLevel();
    Frames(90);
    EXPECT_EQ(SLS::Data()->Game.Level.Value(), 2);
    EXPECT_EQ(LevelScenes(), 1);
    // The main scene sits at position 0 of the loaded scenes and the level behind it at 1.
    EXPECT_EQ(game->Scenes().GetSceneAt(1)->BuildIndex(), 2);
    game_->LevelEnd(false);
    EXPECT_EQ(Haptics::Get().PlayCount(HapticPreset::Failure), 1);
    game_->RestartLevel();
    Frames(90);
    // A loss keeps the level number, so the restart brings back scene 2.
    EXPECT_EQ(game->Scenes().GetSceneAt(1)->BuildIndex(), 2);
    std::vector<std::string> names;
    for (const auto& e : engine::sdk::AnalyticsSdk::Get().Events()) names.push_back(e.status + " " + e.name);
    // Level_2 starts twice because the restart after the loss counts as a new attempt.
    EXPECT_EQ(names, (std::vector<std::string>{"start Level_1", "complete Level_1", "start Level_2", "fail Level_2",
                                               "start Level_2"}));
}

TEST_F(GameFlowTest, StoredLevelPastTheLastSceneLoadsTheLoopedScene) {
    // Stored before the boot, as the first level is read from this record. It names only the level
    // and leaves out coins and settings.
    engine::Storage::Get().SetString("Data", "{\"Game\":{\"Level\":{\"Value\":5}}}");
    ASSERT_NE(Boot(), nullptr);
    Frames(90);
    const int scenes = game->Scenes().SceneCountInBuildSettings() - 1;
    // Worked out with the controller's own rule, so the test follows the number of level scenes in
    // the build; the main scene is taken off that number first.
    const int expected = LevelsController::AdjustLevelNumber(5, scenes, 0);
    bool sawStart = false, sawLoaded = false;
    for (const auto& l : journal.lines) {
        // The two events carry different numbers: the start gives the player's level, 5, the
        // loaded event the scene chosen for it.
        sawStart |= l.find("LevelStartLoading 5") != std::string::npos;
        sawLoaded |= l.find("LevelLoaded " + std::to_string(expected)) != std::string::npos;
    }
    EXPECT_TRUE(sawStart);
    EXPECT_TRUE(sawLoaded);
}

// The designer's offset comes from the main scene, which is validated while it loads, before the level
// count is known; it must still be in force when the first level is chosen.
TEST_F(GameFlowTest, LevelOffsetFromTheMainSceneSurvivesItsLoad) {
    // A private copy, so the real assets are never edited. The process id in the name keeps test
    // runs going side by side apart, and remains under the same name are cleared first.
    const std::filesystem::path assets =
        std::filesystem::temp_directory_path() / ("tg-offset-" + std::to_string(::getpid()));
    std::filesystem::remove_all(assets);
    std::filesystem::copy(std::string(TG_SOURCE_DIR) + "/assets", assets,
                          std::filesystem::copy_options::recursive);
    std::ifstream in(assets / "scenes" / "main.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The text was read in full before this opens the file again and empties it. The temporary
    // stream closes at the end of the statement, so the build below reads a finished file.
    std::ofstream(assets / "scenes" / "main.json")
        << std::regex_replace(text, std::regex("\"levelOffset\": *[0-9]+"), "\"levelOffset\": 3");
    engine::Storage::Get().SetString("Data", "{\"Game\":{\"Level\":{\"Value\":15}}}");
    std::string error;
    // Loads the build directly because it has to come from the edited copy, so the journal is
    // attached by hand, again before the first frame.
    ASSERT_TRUE(engine::LoadBuild(assets.string(), error)) << error;
    journal.Watch(*GameC::Instance());
    Frames(90);
    // Removed only after the frames have run, since the level scene is still read from the copy
    // during them.
    std::filesystem::remove_all(assets);
    EXPECT_EQ(game->GetWorld().FindObjectOfType<LevelsController>()->levelOffset, 3);
    const int scenes = game->Scenes().SceneCountInBuildSettings() - 1;
    ASSERT_GT(scenes, 4);  // so that the offset changes which scene level 15 plays
    const std::string expected =
        "LevelLoaded " + std::to_string(LevelsController::AdjustLevelNumber(15, scenes, 3));
    // Guards the test itself: if both offsets led to the same scene, the last check would pass
    // even with the offset lost.
    EXPECT_NE(LevelsController::AdjustLevelNumber(15, scenes, 3),
              LevelsController::AdjustLevelNumber(15, scenes, 0));
    EXPECT_TRUE(std::any_of(journal.lines.begin(), journal.lines.end(), [&](const std::string& l) {
        // Compares the end of the entry because the frame number in front is not known, and so
        // that "LevelLoaded 1" cannot match "LevelLoaded 11".
        return l.ends_with(expected);
    })) << expected;
}

// A level that fails to load leaves no stuck game: the error is logged, the queue is dropped and the last
// good level is loaded and reported, so the cover lifts; later requests load what they ask for.
TEST_F(GameFlowTest, AFailedLevelLoadFallsBackToTheLastGoodLevel) {
    ASSERT_NE(Boot(), nullptr);
    Frames(120);
    const int scenes = game->Scenes().SceneCountInBuildSettings();
    // The good paths are kept, so the second half of the test can put them back.
    std::vector<std::string> build;
    for (int i = 0; i < scenes; ++i)
        build.push_back(game->Scenes().BuildScenePath(i));
    std::vector<std::string> broken = build;
    // Only index 2 is broken; level 1, already played, stays loadable as the one to fall back to.
    broken[2] = "scenes/no_such_level.json";
    game->Scenes().SetBuildScenes(broken);
    engine::Log::ClearRecent();
    journal.lines.clear();
    game_->NextLevel();  // level 2, whose scene is gone
    Frames(120);
    int errors = 0;
    for (const auto& e : engine::Log::Recent()) {
        // Exactly one such error is expected, so a load tried again and again would fail here as
        // well.
        errors +=
            e.level == engine::LogLevel::Error && e.text.starts_with("Level scene 2 did not load") ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
    ASSERT_FALSE(journal.lines.empty());
    EXPECT_TRUE(journal.lines.back().ends_with("LevelLoaded 1")) << journal.lines.back();
    EXPECT_FALSE(Cover()->blocksRaycasts) << "the cover lifts on the level that exists";
    ASSERT_EQ(LevelScenes(), 1);
    EXPECT_EQ(game->Scenes().GetSceneAt(1)->BuildIndex(), 1);

    // A request queued behind a failed one is dropped with it, and does not come back later.
    game->Scenes().SetBuildScenes(build);
    auto* provider = game->GetWorld().FindObjectOfType<SceneLevelsProvider>();
    std::vector<int> reports;
    provider->OnLevelLoaded().Subscribe([&](int s) { reports.push_back(s); });
    // Scene 99 does not exist, and level 2 is asked for before any frame runs, so it waits behind
    // the failing request. The single report of 1 is the fallback; had the queue survived, a 2
    // would follow it.
    provider->LoadLevel(99);
    provider->LoadLevel(2);
    Frames(30);
    EXPECT_EQ(reports, std::vector<int>{1});
    // A fresh request after the failure must be served as usual, which shows that the provider is
    // not left busy.
    provider->LoadLevel(3);
    Frames(30);
    EXPECT_EQ(reports, (std::vector<int>{1, 3}));
    EXPECT_EQ(game->Scenes().GetSceneAt(1)->BuildIndex(), 3);
}

TEST_F(GameFlowTest, SecondLoadDuringALoadNeverHoldsTwoLevelScenes) {
    ASSERT_NE(Boot(), nullptr);
    Frames(90);
    auto* provider = game->GetWorld().FindObjectOfType<SceneLevelsProvider>();
    int reports = 0;
    provider->OnLevelLoaded().Subscribe([&](int) { ++reports; });
    // Both requests come without a frame between them, so the second arrives while the first is
    // under way. Only the last one asked for is reported.
    provider->LoadLevel(1);
    provider->LoadLevel(2);
    for (int i = 0; i < 30; ++i) {
        Frame();
        // Checked in every frame, because two levels overlapping for a moment would be gone again
        // by the end.
        EXPECT_LE(LevelScenes(), 1) << "frame " << i;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(game->Scenes().GetSceneAt(1)->BuildIndex(), 2);
}

// Runs on the plain engine fixture without the main scene, so the controller has no provider to
// find.
TEST_F(EngineTest, ControllerWithoutProviderWarnsAndLoadsNothing) {
    auto* flow = engine::SceneObject::Create("game")->AddComponent<GameC>();
    auto* o = engine::SceneObject::Create("levels");
    auto* controller = o->AddComponent<LevelsController>();
    // Checked before any frame has run, so the warning has to come while the component is being
    // added.
    EXPECT_TRUE(engine::Log::Contains("Провайдер не выбран! Так это не работает", engine::LogLevel::Warning));
    EXPECT_EQ(controller->LevelsCount(), 0);
    Frame();  // the controller listens for load requests from its first frame
    int starts = 0, loaded = 0;
    controller->OnLevelLoadingStart.Subscribe([&] { ++starts; });
    controller->OnLevelLoaded.Subscribe([&](int) { ++loaded; });
    const int scenes = game->Scenes().LoadedSceneCount();
    flow->OnLevelStartLoading.Raise(3);  // the game asks for level 3
    Frames(5);
    // The start is announced although nothing can be loaded; the loaded event stays silent and the
    // number of scenes does not change.
    EXPECT_EQ(starts, 1) << "the request is heard";
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(game->Scenes().LoadedSceneCount(), scenes);
}

}  // namespace

namespace {

TEST_F(GameFlowTest, FirstTouchOfALevelStartsItOnce) {
    ASSERT_NE(Boot(), nullptr);
    Frames(90);
    ASSERT_NE(game->GetWorld().FindObjectOfType<LevelStartOnFirstTouch>(), nullptr);  // every level has one
    int started = 0;
    game_->OnLevelStarted.Subscribe([&] { ++started; });
    Frame();
    // Two full taps, with press and release each given a frame of their own so the game sees both.
    // The second tap must not start the level again.
    for (int i = 0; i < 2; ++i) {
        game->GetInput().FeedPointerDown(0, {360, 500});
        Frame();
        game->GetInput().FeedPointerUp(0, {360, 500});
        Frame();
    }
    EXPECT_EQ(started, 1);
    // The restarted level starts again at its own first touch.
    game_->RestartLevel();
    // The restart loads the level scene anew and with it a new first-touch object, which has not
    // fired yet, so the count goes from 1 to 2.
    Frames(90);
    game->GetInput().FeedPointerDown(0, {360, 500});
    Frame();
    EXPECT_EQ(started, 2);
}

}  // namespace
