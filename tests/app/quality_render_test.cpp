// The quality switches as the renderer draws them: shadows (none, hard, soft), render scale, the
// post-processing effects and the optional outline and toon passes; and how the collector reads them.
#include <gtest/gtest.h>

#include <set>

#include "frame_quality.h"
#include "offscreen_fixture.h"
#include "platform/object/scene_object.h"
#include "platform/render/light.h"
#include "platform/render/post_processing.h"
#include "platform/render/render_pipeline_asset.h"
#include "platform/render/render_world.h"
#include "support/engine_fixture.h"

namespace {

using namespace frontend;
using namespace offscreen;

// Tools for the shadow tests. Stage builds a frame that varies in its shadow mode alone, GroundRow
// samples the picture last rendered along the ground, and Between counts the samples at middle
// levels. GroundRow must therefore follow Render with the same frame, and its result must be taken
// before the next Render replaces the picture.
class QualityRender : public OffscreenRender {
protected:
    // A cube standing on a wide ground plane, the sun low from the left: its shadow falls to the right.
    static RenderFrame Stage(ShadowMode shadows) {
        RenderFrame f = Scene();
        // Equal parts right and down make a 45 degree slope, so a point at height h casts its
        // shadow h units to the right.
        f.light.direction = {1, -1, 0};
        f.light.shadows = shadows;
        MeshDraw ground;
        ground.shape = Primitive::Plane;
        ground.model = glm::scale(Matrix4{1.0f}, Vector3{2, 1, 2});
        ground.color = Color{0.8f, 0.8f, 0.8f, 1};
        f.meshes.push_back(ground);
        f.meshes.push_back(Cube({0, 1, 0}, Color{0.9f, 0.3f, 0.2f, 1}));
        return f;
    }
    // Brightness along the ground at z = 0 from x0 to x1 (world units), one sample per pixel step.
    std::vector<int> GroundRow(const RenderFrame& f, float x0, float x1) const {
        std::vector<int> row;
        const Vector2 a = Project(f, {x0, 0, 0});
        const Vector2 b = Project(f, {x1, 0, 0});
        // The distance in whole pixels. The loop below takes n + 1 samples so that both ends are
        // included: 40 pixels give 41 samples.
        const int n = static_cast<int>(std::abs(b.x - a.x));
        for (int i = 0; i <= n; ++i) {
            // If both ends fall on the same pixel n is 0, and dividing by at least 1 gives a
            // single sample at the start instead of 0 / 0.
            const Vector2 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(std::max(n, 1)));
            row.push_back(Brightness(At(p)));
        }
        return row;
    }
    // Both limits are excluded. Each comparison counts as 0 or 1 in the sum.
    static int Between(const std::vector<int>& row, int low, int high) {
        int n = 0;
        for (int v : row)
            n += v > low && v < high;
        return n;
    }
};

TEST_F(QualityRender, ShadowsDarkenTheGroundBesideTheCubeOnlyWhenSwitchedOn) {
    // Inside the shadow when shadows are on. The point at -1.4 is its mirror image on the sunny
    // side, so before shadows come in the two should match.
    const Vector3 shaded{1.4f, 0, 0};
    RenderFrame off = Stage(ShadowMode::None);
    Render(off);
    // The unshadowed brightness is kept as the measure for both shadow modes, so the test does not
    // depend on an absolute light level.
    const int lit = Brightness(At(Project(off, shaded)));
    const int open = Brightness(At(Project(off, {-1.4f, 0, 0})));
    EXPECT_NEAR(lit, open, 6) << "without shadows both sides of the cube are lit alike";
    for (ShadowMode mode : {ShadowMode::Hard, ShadowMode::Soft}) {
        RenderFrame on = Stage(mode);
        Render(on);
        // At most 60 percent of the lit level may remain. The product is formed before the integer
        // division; 6 / 10 on its own would be 0.
        EXPECT_LT(Brightness(At(Project(on, shaded))), lit * 6 / 10) << static_cast<int>(mode);
        EXPECT_NEAR(Brightness(At(Project(on, {-1.4f, 0, 0}))), open, 6) << "the sunny side stays lit";
    }
}

// Tells the modes apart by the number of pixels between dark and light: a hard edge may have at
// most one, a soft edge needs at least three.
TEST_F(QualityRender, SoftShadowsFadeAtTheirEdgeAndHardOnesStep) {
    // The shadow of the cube's top edge ends at x = 2 on the ground.
    RenderFrame hard = Stage(ShadowMode::Hard);
    Render(hard);
    // The row reaches half a unit to either side of the shadow's end, so it holds both fully dark
    // and fully lit ground.
    const std::vector<int> hardRow = GroundRow(hard, 1.5f, 2.5f);
    RenderFrame soft = Stage(ShadowMode::Soft);
    Render(soft);
    const std::vector<int> softRow = GroundRow(soft, 1.5f, 2.5f);
    // Both levels come from the hard row and are used for the soft row too, which measures the two
    // edges on the same scale.
    const int shadowLevel = *std::min_element(hardRow.begin(), hardRow.end());
    const int litLevel = *std::max_element(hardRow.begin(), hardRow.end());
    // The counts below leave out 15 levels at each end. With a gap above 60 more than 30 levels
    // remain in between; with a small gap the band would vanish and the hard count would be 0 for
    // no reason.
    ASSERT_GT(litLevel - shadowLevel, 60);
    EXPECT_LE(Between(hardRow, shadowLevel + 15, litLevel - 15), 1);
    EXPECT_GE(Between(softRow, shadowLevel + 15, litLevel - 15), 3);
}

TEST_F(QualityRender, LowerRenderScaleBlursEdgesButKeepsColours) {
    // Renders a red cube at the given scale and returns how many pixels of the middle row are
    // blends. The row crosses two edges of the cube, so the limit of 2 at full scale allows one
    // blended pixel for each.
    auto edgeWidth = [&](float scale) {
        RenderFrame f = Scene();
        f.renderScale = scale;
        f.meshes.push_back(Cube({0, 0, 0}, Color::Red(), 2));
        f.ui.push_back(UiRect(0, 0, 40, 40, Color::Blue()));
        Render(f);
        // Count pixels along the middle row that are neither sky nor the cube's face.
        const Rgb face = At(kWidth / 2, kHeight / 2);
        int mixed = 0;
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = At(x, kHeight / 2);
            if (!Near(c, {26, 26, 26}, 10) && !Near(c, face, 10)) ++mixed;
        }
        EXPECT_TRUE(Near(At(20, 20), {0, 0, 255}, 2)) << "the UI draws at full size, never scaled";
        return mixed;
    };
    EXPECT_LE(edgeWidth(1.0f), 2);
    // At a quarter of the size one rendered pixel is stretched over about four on the screen,
    // which spreads each edge.
    EXPECT_GE(edgeWidth(0.25f), 5);
    EXPECT_EQ(GlPostPass::ScaledSize(720, 0.5f), 360);
    EXPECT_EQ(GlPostPass::ScaledSize(720, 0.0f), 720) << "a scale of 0 would be no picture: native instead";
    // 3 * 0.1 is less than one pixel, so the result is held at 1: a target must not have a size of
    // 0.
    EXPECT_EQ(GlPostPass::ScaledSize(3, 0.1f), 1);
}

// Every effect starts from a copy of one plain frame, so the camera and the scene stay the same
// and pixel positions found in the plain picture hold for the later ones. The plain colours are
// stored before the next Render overwrites them.
TEST_F(QualityRender, EachPostEffectChangesThePictureItsOwnWay) {
    RenderFrame plain = Scene();
    plain.sky = Color{0.5f, 0.5f, 0.5f, 1};
    MeshDraw glow = Cube({0, 0, 0}, Color::Black(), 1);
    // A black surface reflects nothing, so the cube's brightness is all emission and does not
    // depend on the light.
    glow.emission = Color{1, 1, 1, 1};
    plain.meshes.push_back(glow);
    Render(plain);
    const Vector2 centre = Project(plain, {0, 0, 0});
    // A few pixels of sky to the right of the cube.
    Vector2 beside = centre;
    // Walks right from the cube's centre until the bright surface ends. The grey sky is about 128
    // per channel and falls below the limit. The bound leaves 20 pixels, so the step of 6 that
    // follows stays inside the picture.
    while (beside.x < kWidth - 20 && Brightness(At(beside)) > 400)
        beside.x += 1;
    beside.x += 6;
    const Rgb plainCorner = At(2, 2);
    const Rgb plainBeside = At(beside);

    RenderFrame vignette = plain;
    vignette.postEffects = {{PostEffectKind::Vignette, 0.5f}};
    Render(vignette);
    EXPECT_LT(Brightness(At(2, 2)), Brightness(plainCorner) - 60) << "corners darken";
    // This spot is sky 100 pixels above the middle: it must stay at 0.5 * 255 = 128 while the
    // corners lose at least 60.
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2 + 100), {128, 128, 128}, 8)) << "the middle keeps its colour";

    RenderFrame bloom = plain;
    bloom.postEffects = {{PostEffectKind::Bloom, 1.0f}};
    Render(bloom);
    EXPECT_GT(Brightness(At(beside)), Brightness(plainBeside) + 30)
        << "the glowing cube bleeds light around it";
    // Bloom must pick out bright parts alone. If it took in all light, the grey corner would be
    // lifted as well.
    EXPECT_TRUE(Near(At(2, 2), plainCorner, 4)) << "a dull sky does not glow";

    RenderFrame graded = plain;
    // A grey sky has equal channels and no colour to strengthen, so this part needs a tinted one.
    // Red minus blue starts near 0.3 * 255 = 76 and has to grow by more than 10.
    graded.sky = Color{0.6f, 0.4f, 0.3f, 1};
    Render(graded);
    const Rgb before = At(2, 2);
    graded.postEffects = {{PostEffectKind::ColorAdjustments, 1.0f}};
    Render(graded);
    const Rgb after = At(2, 2);
    EXPECT_GT(after.r - after.b, before.r - before.b + 10) << "colours grow livelier";
}

// The outline needs two things, the mark on the draw and the feature in the frame, so the same
// marked cube is drawn with the feature off and then on. The toon part compares how many shades a
// sphere shows with and without the ramp.
TEST_F(QualityRender, OutlineRimsMarkedDrawsAndToonBandsTheLight) {
    RenderFrame f = Scene();
    f.sky = Color{0.9f, 0.9f, 0.9f, 1};
    MeshDraw turret = Cube({0, 0, 0}, Color{0.3f, 0.6f, 0.9f, 1}, 2);
    turret.outlined = true;
    f.meshes.push_back(turret);
    // Just outside the cube's right face, on the middle row.
    Render(f);
    int rightEdge = kWidth / 2;
    // Finds the first sky pixel right of the cube while no outline is drawn; 0.9 * 255 gives the
    // 230 it looks for. The next pixel to the right is then the place where a rim has to appear.
    while (rightEdge < kWidth - 1 && !Near(At(rightEdge, kHeight / 2), {230, 230, 230}, 4))
        ++rightEdge;
    EXPECT_TRUE(Near(At(rightEdge + 1, kHeight / 2), {230, 230, 230}, 4))
        << "no outline unless the feature is on";
    f.features.turretOutline = true;
    Render(f);
    EXPECT_LT(Brightness(At(rightEdge + 1, kHeight / 2)), 150) << "a dark rim around the turret";
    // The rim must surround the cube and not cover it, so the face has to stay clearly apart from
    // a near-black colour.
    EXPECT_FALSE(Near(At(kWidth / 2, kHeight / 2), {20, 20, 20}, 30))
        << "the turret itself is not painted over";

    RenderFrame ball = Scene();
    MeshDraw sphere = Cube({0, 0, 0}, Color::White(), 3);
    sphere.shape = Primitive::Sphere;
    ball.meshes.push_back(sphere);
    // Counts the different shades in a square of 61 x 61 samples around the sphere's centre. The
    // flag is set on every call because the frame is shared between them. Dividing by 3 puts
    // neighbouring levels together, so small rounding differences do not count as shades of their
    // own.
    auto levels = [&](bool toon) {
        ball.features.toonRamp = toon;
        Render(ball);
        std::set<int> seen;
        const Vector2 c = Project(ball, {0, 0, 0});
        for (int dx = -60; dx <= 60; dx += 2)
            for (int dy = -60; dy <= 60; dy += 2)
                seen.insert(Brightness(At(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy)) / 3);
        return seen.size();
    };
    EXPECT_GT(levels(false), 20u) << "smooth shading";
    EXPECT_LE(levels(true), 6u) << "a few flat bands";
}

using FrameQualityTest = EngineTest;

// Goes from engine settings to frame values. The lists mix entries that are on, off and unknown to
// the collector, so the expected results prove filtering as well as copying.
TEST_F(FrameQualityTest, CollectorReadsThePipelineTheVolumeAndTheSun) {
    engine::RenderPipelineAsset pipeline;
    pipeline.SetRenderScale(0.5f);
    pipeline.rendererFeatures = {{"TurretOutline", true}, {"ToonRamp", false}, {"Unknown", true}};
    game->Render().Quality().renderPipeline = &pipeline;
    engine::PostProcessProfile profile;
    // Vignette is known but inactive, and Grain is active but has no matching effect in the frame.
    // Bloom and ColorAdjustments remain, in the order of the profile.
    profile.effects = {
        {"Bloom", true, 0.5f}, {"Vignette", false, 1}, {"ColorAdjustments", true, 1}, {"Grain", true, 1}};
    auto* volume = engine::SceneObject::Create("Volume")->AddComponent<engine::PostProcessVolume>();
    volume->profile = &profile;
    RenderFrame f;
    CollectQuality(*game, f);
    EXPECT_FLOAT_EQ(f.renderScale, 0.5f);
    EXPECT_TRUE(f.features.turretOutline);
    EXPECT_FALSE(f.features.toonRamp);
    // A fatal check, because the lines below index the list.
    ASSERT_EQ(f.postEffects.size(), 2u) << "inactive and unknown effects draw nothing";
    EXPECT_EQ(f.postEffects[0].kind, PostEffectKind::Bloom);
    EXPECT_FLOAT_EQ(f.postEffects[0].intensity, 0.5f);
    EXPECT_EQ(f.postEffects[1].kind, PostEffectKind::ColorAdjustments);
    volume->SetEnabled(false);
    // A new frame is used, so effects left over from the first collection cannot influence the
    // result.
    RenderFrame none;
    CollectQuality(*game, none);
    EXPECT_TRUE(none.postEffects.empty()) << "a disabled volume applies nothing";
    // The pipeline is a local object and the engine holds just its address. Clearing it here keeps
    // the engine from pointing at a destroyed object while the fixture shuts down.
    game->Render().Quality().renderPipeline = nullptr;

    engine::Light light;
    for (auto [mode, want] : {std::pair{engine::LightShadows::None, ShadowMode::None},
                              std::pair{engine::LightShadows::Hard, ShadowMode::Hard},
                              std::pair{engine::LightShadows::Soft, ShadowMode::Soft}}) {
        light.shadows = mode;
        EXPECT_EQ(ShadowModeOf(light), want);
    }
}

}  // namespace
