#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "core/game_c.h"
#include "platform/engine.h"
#include "platform/object/world.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "scene_faders/fader_black_screen_animation.h"
#include "scene_faders/scene_fader_contoller.h"
#include "support/game_fixture.h"

using Quenfel::SceneFaders::FaderBlackScreenAnimation;
using Quenfel::SceneFaders::SceneFaderContoller;

namespace {

// The main scene as shipped, its cover the black screen; level requests counted as the game raises them.
class FaderControllerTest : public GameTest {
protected:
    void Watch() {
        GameC* flow = GameC::Instance();
        ASSERT_NE(flow, nullptr);
        flow->OnShowFadeUI.Subscribe([this] { ++coverRequests; });
        flow->OnLevelStartLoading.Subscribe([this](int) { ++loads; });
    }
    // Boots the real game and waits until level 1 is in and uncovered.
    void BootToLevel() {
        ASSERT_TRUE(StartGame());
        Watch();
        Frames(120);
        ASSERT_EQ(LevelScenes(), 1);
        ASSERT_FALSE(Blocking());
    }
    int LevelScenes() const {
        int n = 0;
        for (engine::Scene* s : game->Scenes().LoadedScenes())
            n += s->BuildIndex() >= 1 ? 1 : 0;
        return n;
    }
    SceneFaderContoller* Controller() const {
        return game->GetWorld().FindObjectOfType<SceneFaderContoller>();
    }
    bool Blocking() const {
        return Controller()->GetSceneObject().GetComponent<engine::CanvasGroup>()->blocksRaycasts;
    }
    FaderBlackScreenAnimation* Look() const {
        return dynamic_cast<FaderBlackScreenAnimation*>(Controller()->androidFader.Get());
    }
    float CoverAlpha() const { return Look()->fadeImage->GetColor().a; }

    int coverRequests = 0;
    int loads = 0;
};

// The controller alone asks for level loads, once its cover is up: with no cover to show, the game asks and
// asks, and no level ever comes.
TEST_F(FaderControllerTest, WithoutAFaderNoLevelEverLoads) {
    const std::filesystem::path assets =
        std::filesystem::temp_directory_path() / ("tg-no-fader-" + std::to_string(::getpid()));
    std::filesystem::remove_all(assets);
    std::filesystem::copy(std::string(TG_SOURCE_DIR) + "/assets", assets,
                          std::filesystem::copy_options::recursive);
    std::ifstream in(assets / "scenes" / "main.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string bare = std::regex_replace(
        text, std::regex("\\{ *\"type\": *\"SceneFaderContoller\", *\"fields\": *\\{[^}]*\\} *\\}"),
        "{ \"type\": \"SceneFaderContoller\" }");
    ASSERT_NE(bare, text) << "the main scene's fader controller was not found";
    std::ofstream(assets / "scenes" / "main.json") << bare;
    std::string error;
    const bool started = engine::LoadBuild(assets.string(), error);
    std::filesystem::remove_all(assets);
    ASSERT_TRUE(started) << error;
    Watch();
    ASSERT_FALSE(Controller()->androidFader);
    Frames(300);
    EXPECT_EQ(coverRequests, 1) << "the game asked for its first level";
    GameC::Instance()->RestartLevel();
    Frames(300);
    EXPECT_EQ(coverRequests, 2);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(LevelScenes(), 0);
}

TEST_F(FaderControllerTest, HideImmediatelyTakesTheCoverAwayAndFreesTouchesAtOnce) {
    BootToLevel();
    SceneFaderContoller* controller = Controller();
    controller->ShowImmediately();
    EXPECT_FLOAT_EQ(CoverAlpha(), 1);
    EXPECT_TRUE(Blocking());
    controller->HideImmediately();
    EXPECT_FLOAT_EQ(CoverAlpha(), 0);
    EXPECT_FLOAT_EQ(Look()->loadingTextCanvas->GetAlpha(), 0);
    EXPECT_FALSE(Blocking()) << "free in the same call, not after an animation";
    Frames(60);
    EXPECT_FLOAT_EQ(CoverAlpha(), 0);
    EXPECT_FALSE(Blocking());
    EXPECT_EQ(loads, 1) << "no callback, so no load request: only the first level's";
}

// A request that comes while the cover is still fading out finishes that fade first (cover gone, touches
// free), then covers again from clear, swallowing touches from the request on and loading only once covered.
TEST_F(FaderControllerTest, ALoadRequestWhileTheCoverGoesAwayFinishesItThenCoversAgain) {
    ASSERT_TRUE(StartGame());
    Watch();
    for (int i = 0; i < 240 && LevelScenes() == 0; ++i)
        Frame();
    ASSERT_EQ(LevelScenes(), 1);
    // The level is reported a frame after it is in; the cover then starts to go.
    for (int i = 0; i < 30 && CoverAlpha() > 0.6f; ++i)
        Frame();
    ASSERT_GT(CoverAlpha(), 0.2f);
    ASSERT_LT(CoverAlpha(), 0.8f);
    ASSERT_TRUE(Blocking()) << "touches stay blocked until the cover is gone";
    const int loadsBefore = loads;

    GameC::Instance()->RestartLevel();
    EXPECT_EQ(coverRequests, 2);
    EXPECT_LT(CoverAlpha(), 0.01f) << "the fade out was finished, not dropped half way";
    EXPECT_TRUE(Blocking());
    float last = CoverAlpha();
    int frames = 0;
    while (loads == loadsBefore && frames < 120) {
        Frame();
        ++frames;
        EXPECT_TRUE(Blocking()) << "frame " << frames;
        EXPECT_GE(CoverAlpha(), last) << "frame " << frames << ": the old fade out fights the new cover";
        last = CoverAlpha();
    }
    EXPECT_NEAR(frames / 60.0f, 0.5f, 1.5f / 60.0f) << "the whole fade in, from clear";
    EXPECT_FLOAT_EQ(CoverAlpha(), 1);
    Frames(120);
    EXPECT_EQ(LevelScenes(), 1);
    EXPECT_FLOAT_EQ(CoverAlpha(), 0);
    EXPECT_FALSE(Blocking());
}

}  // namespace
