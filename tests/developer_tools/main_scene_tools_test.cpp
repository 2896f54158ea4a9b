// The developer tools and the quality choice as the main scene sets them up.
#include <gtest/gtest.h>

#include "developer_tools/access_panel.h"
#include "developer_tools/developer_panel.h"
#include "developer_tools/perfomance_tester.h"
#include "platform/object/world.h"
#include "platform/render/light.h"
#include "platform/render/post_processing.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "support/game_fixture.h"

using namespace Quenfel::DeveloperUtilities;

namespace {

using MainSceneToolsTest = GameTest;

// Needs a full start-up, unlike the button test below, because it also checks what the quality
// choice has written into the scene.
TEST_F(MainSceneToolsTest, ToolsStartHiddenAndFixedFramesPickTheHighPreset) {
    ASSERT_TRUE(StartGame());
    // Enough frames for the first level to load and for the delay and sampling that follow it;
    // stopping sooner would find no preset applied yet.
    Frames(120);
    DeveloperPanel* panel = DeveloperPanel::Instance();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->accessPanel);
    EXPECT_FALSE(panel->accessPanel->content->GetSceneObject().ActiveSelf());
    ASSERT_EQ(panel->developerTools.size(), 3u);
    for (const auto& tool : panel->developerTools) {
        ASSERT_TRUE(tool);
        EXPECT_FALSE(tool->canvas->IsEnabled()) << tool->GetSceneObject().GetName();
        EXPECT_FALSE(tool->IsOpened());
    }
    EXPECT_TRUE(engine::Log::Contains("PerfomanceOptimizator - SetHighQuality", engine::LogLevel::Info));
    const engine::RenderPipelineAsset* pipeline = engine::QualitySettings::Get().renderPipeline.Get();
    ASSERT_NE(pipeline, nullptr) << "the main scene puts its pipeline in use";
    EXPECT_FLOAT_EQ(pipeline->RenderScale(), 1.0f);
    auto* sun = game->GetWorld().FindObjectOfType<engine::Light>();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->shadows, engine::LightShadows::Soft);
    EXPECT_TRUE(game->GetWorld().FindObjectOfType<engine::PostProcessVolume>()->IsEnabled());
    // One matching renderer is enough, so the results are folded with "or". A renderer without a
    // material is skipped before its name is read.
    bool highWater = false;
    for (const engine::MeshRenderer* r : game->GetWorld().FindObjectsOfType<engine::MeshRenderer>())
        highWater =
            highWater || (r->SharedMaterial() != nullptr && r->SharedMaterial()->GetName() == "Water (High)");
    EXPECT_TRUE(highWater) << "the water takes the high preset's material";
}

// Three frames suffice because the buttons are built at set-up and depend neither on a loaded
// level nor on the quality choice.
TEST_F(MainSceneToolsTest, GraphicsTesterBuildsItsButtonsFromTheScene) {
    ASSERT_TRUE(StartGame());
    Frames(3);
    auto* tester = game->GetWorld().FindObjectOfType<PerfomanceTester>(true);
    ASSERT_NE(tester, nullptr);
    std::vector<std::string> captions;
    for (const auto& b : tester->Buttons())
        captions.push_back(b->Caption());
    // The order matters in this comparison: the sun's button, the volume's followed by its
    // effects, then the render features' followed by the single features. Index 1 is where the
    // sky's button belongs, between the sun and the volume.
    std::vector<std::string> expected{"Shadows",  "Post Processing", "Bloom",         "ColorAdjustments",
                                      "Vignette", "Render Features", "TurretOutline", "ToonRamp"};
    // The sky button exists when the scene starts with a sky.
    if (tester->skyboxMaterial) expected.insert(expected.begin() + 1, "Skybox");
    EXPECT_EQ(captions, expected);
}

}  // namespace
