// The quality choice after the first level load, and the performance tester's buttons and resolution slider.
#include <gtest/gtest.h>

#include <memory>

#include "developer_tools/perfomance_optimizator.h"
#include "developer_tools/perfomance_tester.h"
#include "platform/render/render_settings.h"
#include "platform/render/screen.h"
#include "platform/storage/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "ui/ui_fixture.h"

using namespace Quenfel::DeveloperUtilities;

namespace {

// Builds one target for each thing a preset changes. The two presets differ in every value, so the
// state of the light, volume and water tells which one was applied.
class OptimizatorTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::SceneObject* sun = Make("Sun");
        light = sun->AddComponent<engine::Light>();
        pipeline = std::make_unique<engine::RenderPipelineAsset>();
        profile = std::make_unique<engine::PostProcessProfile>();
        engine::SceneObject* v = Make("Volume");
        volume = v->AddComponent<engine::PostProcessVolume>();
        // Switched off so that the high preset has something visible to switch on. The water
        // likewise starts with the low preset's material.
        volume->SetEnabled(false);
        engine::SceneObject* w = Make("Water");
        water = w->AddComponent<engine::MeshRenderer>();
        water->SetSharedMaterial(&plainWater);
        optimizer = Make("Optimizer")->AddComponent<PerfomanceOptimizator>();
        optimizer->directionalLight = light;
        optimizer->renderPipelineAsset = pipeline.get();
        optimizer->postProcessingVolume = volume;
        optimizer->waterRenderer = water;
        optimizer->lowQualitySettings = {0.6f, false, &plainWater, false};
        optimizer->highQualitySettings = {1.0f, true, &shinyWater, true};
        // Comes after the references and presets are filled in, so the optimizer's first frames
        // find them set.
        Boot();
    }
    // Reads the log, not the optimizer's state: once the line is logged this stays true until the
    // recent log is cleared. A test that expects false has to ask before it triggers the high
    // preset.
    bool High() const {
        return engine::Log::Contains("PerfomanceOptimizator - SetHighQuality", engine::LogLevel::Info);
    }
    bool Low() const {
        return engine::Log::Contains("PerfomanceOptimizator - SetLowQuality", engine::LogLevel::Info);
    }

    engine::Light* light = nullptr;
    std::unique_ptr<engine::RenderPipelineAsset> pipeline;
    std::unique_ptr<engine::PostProcessProfile> profile;
    engine::PostProcessVolume* volume = nullptr;
    engine::MeshRenderer* water = nullptr;
    engine::Material plainWater{"Plain water"};
    engine::Material shinyWater{"Shiny water"};
    PerfomanceOptimizator* optimizer = nullptr;
};

TEST_F(OptimizatorTest, SixtyFramesASecondPickHighAfterTheDelayAndAQuarterSecondOfSamples) {
    // The level-loaded event is what starts the delay and the measurement; the tests that call
    // ChooseQuality directly bypass both.
    gameC->OnLevelLoaded.Raise(1);
    Run(0.45f);
    EXPECT_TRUE(optimizer->Samples().empty()) << "nothing sampled during the 0.5 s delay";
    // Now 0.7 s after the load: 0.2 s of samples, still short of the quarter second. The next 0.1
    // s passes the mark at 0.75 s.
    Run(0.25f);
    EXPECT_FALSE(High());
    Run(0.1f);
    ASSERT_TRUE(High());
    // 0.25 s at 60 frames a second makes 15 samples; one more or less depends on which side of the
    // boundary a frame falls.
    EXPECT_NEAR(static_cast<float>(optimizer->Samples().size()), 15.0f, 1.0f);
    EXPECT_TRUE(engine::Log::Contains("PerfomanceOptimizator - AverageFPS: 60", engine::LogLevel::Info));
    EXPECT_EQ(light->shadows, engine::LightShadows::Soft);
    EXPECT_EQ(water->SharedMaterial(), &shinyWater);
    EXPECT_TRUE(volume->IsEnabled());
}

TEST_F(OptimizatorTest, ThresholdIsStrictlyAbove) {
    // Exactly 50 is still low, and 50.1 is high. The check that high was not logged must stand
    // before the second call, as the log keeps both lines.
    optimizer->ChooseQuality(50.0f);
    EXPECT_TRUE(Low());
    EXPECT_FALSE(High());
    EXPECT_EQ(light->shadows, engine::LightShadows::None);
    EXPECT_FALSE(volume->IsEnabled());
    EXPECT_EQ(water->SharedMaterial(), &plainWater);
    optimizer->ChooseQuality(50.1f);
    EXPECT_TRUE(High());
}

TEST_F(OptimizatorTest, AForcedPresetWinsOverTheMeasurement) {
    // False forces the low preset, which is different from an empty value, where the measurement
    // decides. A rate of 60 alone would have picked high.
    PerfomanceOptimizator::forcedHighQuality = false;
    optimizer->ChooseQuality(60);
    // The value is static and outlives the fixture, so leaving it set would force the low preset
    // in the tests that run afterwards.
    PerfomanceOptimizator::forcedHighQuality.reset();
    EXPECT_TRUE(Low());
    EXPECT_FALSE(High());
}

TEST_F(OptimizatorTest, SlowFramesPickLowAndTheRenderScaleMovesOverOneSecond) {
    gameC->OnLevelLoaded.Raise(1);
    // 40 frames of 0.04 s are 1.6 s. Delay and samples take about 0.75 s of it, leaving roughly
    // 0.85 s of the one-second change, so the scale must lie strictly between its two ends.
    Frames(40, 0.04f);  // 25 fps: 0.5 s delay, the samples and part of the scale routine
    ASSERT_TRUE(Low());
    EXPECT_GT(pipeline->RenderScale(), 0.6f);
    EXPECT_LT(pipeline->RenderScale(), 1.0f);
    // Another 1.2 s, more than the change still needs, so it has to arrive at exactly the preset's
    // scale.
    Frames(30, 0.04f);
    EXPECT_FLOAT_EQ(pipeline->RenderScale(), 0.6f);
}

TEST_F(OptimizatorTest, ASecondLevelLoadDoesNotMeasureAgain) {
    gameC->OnLevelLoaded.Raise(1);
    // Longer than the 0.75 s of delay and samples, so the first measurement is finished and logged
    // before the log is cleared.
    Run(1.0f);
    // Without this the first measurement's line would still be found and the check below would
    // fail.
    engine::Log::ClearRecent();
    gameC->OnLevelLoaded.Raise(2);
    // Time enough for a whole second measurement, had the event started one.
    Run(2.0f);
    EXPECT_FALSE(engine::Log::Contains("PerfomanceOptimizator - AverageFPS:", engine::LogLevel::Info));
}

TEST_F(OptimizatorTest, AnEqualRenderScaleStillRunsItsOneSecondRoutine) {
    // Start and target are the same, so the scale itself cannot show whether the routine runs; the
    // loop below finds out by disturbing it.
    pipeline->SetRenderScale(0.6f);
    optimizer->ApplyPreset(optimizer->lowQualitySettings);
    EXPECT_FLOAT_EQ(pipeline->RenderScale(), 0.6f);
    // The routine writes the scale in every frame it runs: a value put in between frames is overwritten
    // for one second of real time, then left alone.
    int writes = 0;
    for (int frame = 0; frame < 20; ++frame) {
        // 2.0 belongs to neither preset, so any other value after the frame means the routine
        // wrote. At 0.1 s a frame, one second gives about 10 writes, and the remaining frames of
        // the 20 leave the 2.0 standing.
        pipeline->SetRenderScale(2.0f);
        Frame(0.1f);
        writes += pipeline->RenderScale() != 2.0f;
    }
    EXPECT_NEAR(writes, 10, 1);
    EXPECT_FLOAT_EQ(pipeline->RenderScale(), 2.0f) << "the routine has ended";
}

TEST_F(OptimizatorTest, EmptyReferencesAreSkipped) {
    // The fixture's own pointers still reach the objects, so the test can see that they were left
    // alone while the preset was still chosen and logged.
    optimizer->directionalLight = nullptr;
    optimizer->renderPipelineAsset = nullptr;
    optimizer->postProcessingVolume = nullptr;
    optimizer->waterRenderer = nullptr;
    optimizer->ChooseQuality(60);
    EXPECT_TRUE(High());
    EXPECT_EQ(light->shadows, engine::LightShadows::None);
    EXPECT_FALSE(volume->IsEnabled());
}

// Sets up the holder, text, slider and button template but does not boot. The buttons are built at
// boot from whatever the tester refers to, so each test attaches its light, volume or pipeline
// first and then calls Boot.
class TesterTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::SceneObject* root = Make("Tester");
        tester = root->AddComponent<PerfomanceTester>();
        holder = Make("Buttons", root);
        tester->buttonsHolder = &holder->GetTransform();
        tester->resolutionText = Make("Resolution", root)->AddComponent<engine::Text>();
        auto* slider = Make("Slider", root)->AddComponent<engine::Slider>();
        // The slider counts in tenths of the full resolution: 1 is a scale of 0.1 and 10 is the
        // full size.
        slider->SetMinValue(1);
        slider->SetMaxValue(10);
        tester->resolutionSlider = slider;
        // The template stands outside the holder, so the holder's children are just the buttons
        // made from it. Its image, button and caption text are in place before the tester's button
        // component is added.
        engine::SceneObject* button = Make("Button template");
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>();
        Make("Caption", button)->AddComponent<engine::Text>();
        buttonTemplate = button->AddComponent<PerfomanceTesterButton>();
        tester->perfomanceTesterButtonTemplate = buttonTemplate;
        pipeline = std::make_unique<engine::RenderPipelineAsset>();
        profile = std::make_unique<engine::PostProcessProfile>();
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const auto& b : tester->Buttons())
            out.push_back(b->Caption());
        return out;
    }
    // Uses at(), so an index beyond the built buttons throws and fails the test instead of reading
    // past the list.
    PerfomanceTesterButton& Button(size_t i) { return *tester->Buttons().at(i); }

    PerfomanceTester* tester = nullptr;
    engine::SceneObject* holder = nullptr;
    PerfomanceTesterButton* buttonTemplate = nullptr;
    std::unique_ptr<engine::RenderPipelineAsset> pipeline;
    std::unique_ptr<engine::PostProcessProfile> profile;
};

TEST_F(TesterTest, WithNothingSetOnlyTheSliderWorks) {
    Boot();
    EXPECT_TRUE(tester->Buttons().empty());
    EXPECT_TRUE(holder->GetTransform().Children().empty());
    // 7.9 is cut down to 7, not rounded to 8, giving a scale of 0.7: 720 x 0.7 = 504 and 1280 x
    // 0.7 = 896.
    tester->resolutionSlider->SetValue(7.9f);
    EXPECT_EQ(tester->resolutionText->text, "Resolution: 0.7");
    EXPECT_EQ(engine::Screen::Width(), 504);
    EXPECT_EQ(engine::Screen::Height(), 896);
    // Going back up shows which size is scaled: counted from the current width, a scale of 1 would
    // have stayed at 504.
    tester->resolutionSlider->SetValue(10);
    EXPECT_EQ(tester->resolutionText->text, "Resolution: 1");
    EXPECT_EQ(engine::Screen::Width(), 720) << "scales count from the size at set-up";
}

TEST_F(TesterTest, ButtonsComeInOrderAndEffectNamesLoseClone) {
    tester->directionalLight = Make("Sun")->AddComponent<engine::Light>();
    engine::Material sky{"Sky"};
    // Has to be set before Boot, because the tester takes note of the sky at set-up, both to
    // decide on the button and to bring it back later.
    engine::RenderSettings::Get().skybox = &sky;
    auto* volume = Make("Volume")->AddComponent<engine::PostProcessVolume>();
    // Covers a marker at the end, an effect that is off, and a name with a marker in the middle as
    // well as at the end.
    profile->effects = {
        {"Bloom(Clone)", true, 1}, {"Vignette", false, 1}, {"Color(Clone)Adjustments(Clone)", true, 1}};
    volume->profile = profile.get();
    tester->postProcessingVolume = volume;
    pipeline->rendererFeatures = {{"Outline", true}, {"Toon", false}};
    tester->forwardRendererData = pipeline.get();
    Boot();
    // The buttons below are addressed by their place in this list. Toon is off and still gets a
    // button: being inactive at set-up leaves out an effect, but not a render feature.
    EXPECT_EQ(Captions(),
              (std::vector<std::string>{"Shadows", "Skybox", "Post Processing", "Bloom", "ColorAdjustments",
                                        "Render Features", "Outline", "Toon"}))
        << "an effect inactive at set-up gets no button";
    EXPECT_EQ(Button(0).CurrentColor(), PerfomanceTesterButton::OffColor) << "the sun casts no shadows yet";
    Button(0).OnClick();
    EXPECT_EQ(tester->directionalLight->shadows, engine::LightShadows::Soft);
    EXPECT_EQ(Button(0).CurrentColor(), PerfomanceTesterButton::OnColor);
    Button(1).OnClick();
    EXPECT_FALSE(engine::RenderSettings::Get().skybox);
    Button(1).OnClick();
    EXPECT_EQ(engine::RenderSettings::Get().skybox.Get(), &sky) << "the sky from set-up comes back";
    // The press writes into the profile this fixture owns, so the change can be read directly from
    // its effects.
    Button(3).OnClick();
    EXPECT_FALSE(profile->effects[0].active);
    EXPECT_EQ(Button(3).CurrentColor(), PerfomanceTesterButton::OffColor);
    Button(2).OnClick();
    EXPECT_FALSE(volume->IsEnabled());
    // The settings are shared and outlive this test, while the sky is a local, so the reference is
    // dropped before the material goes away.
    engine::RenderSettings::Get().skybox = nullptr;
}

TEST_F(TesterTest, RenderFeaturesIsOnWhenAnyIsAndOnePressSwitchesAllOff) {
    // One active feature among three is enough for the common button to start in its on colour.
    pipeline->rendererFeatures = {{"A", false}, {"B", true}, {"C", false}};
    tester->forwardRendererData = pipeline.get();
    Boot();
    ASSERT_EQ(Captions(), (std::vector<std::string>{"Render Features", "A", "B", "C"}));
    EXPECT_EQ(Button(0).CurrentColor(), PerfomanceTesterButton::OnColor);
    // The press switches off the whole group, including A and C which were off already; it does
    // not flip each feature, or those two would have come on.
    Button(0).OnClick();
    for (const auto& f : pipeline->rendererFeatures)
        EXPECT_FALSE(f.isActive) << f.name;
    EXPECT_EQ(Button(0).CurrentColor(), PerfomanceTesterButton::OffColor);
    EXPECT_EQ(Button(2).CurrentColor(), PerfomanceTesterButton::OnColor)
        << "single buttons keep their own colour";
    // The press goes by the feature's real state, not by the button's colour, which still says on.
    Button(2).OnClick();  // B is off, so this press switches it on
    EXPECT_TRUE(pipeline->rendererFeatures[1].isActive);
}

// EffectCaption is static and works on the name alone, so no engine or fixture is needed. Two
// markers in a row leave an empty caption.
TEST(PerfomanceTesterCaption, RemovesEveryClone) {
    EXPECT_EQ(PerfomanceTester::EffectCaption("Bloom(Clone)"), "Bloom");
    EXPECT_EQ(PerfomanceTester::EffectCaption("(Clone)(Clone)"), "");
    EXPECT_EQ(PerfomanceTester::EffectCaption("Vignette"), "Vignette");
}

}  // namespace
