// End-to-end drawing under SDL's offscreen driver (Mesa software GL): known frames built in code, checked
// by colour in pixel regions of the read-back image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "gl_framebuffer.h"
#include "gl_renderer.h"
#include "offscreen_fixture.h"
#include "platform/render/texture.h"
#include "render_frame.h"
#include "window.h"

namespace {

using namespace frontend;
using namespace offscreen;

// Probes are of two kinds: fixed pixels for the sky and the UI rectangle, and pixels found with
// Project for the cubes, so the cube checks follow the camera that Scene() sets up. The sky is
// expected as 26 in each channel, near 0.1 * 255.
TEST_F(OffscreenRender, KnownSceneShowsSkyCubesAndUiImageWhereTheyBelong) {
    RenderFrame f = Scene();
    f.meshes.push_back(Cube({-1.5f, 0, 0}, Color::Red()));
    f.meshes.push_back(Cube({1.5f, 0, 0}, Color::Green()));
    // Covers x from 10 to 90 and y from kHeight - 60 to kHeight - 10 counted from the bottom, so
    // its middle is (50, kHeight - 35), the pixel probed at the end.
    f.ui.push_back(UiRect(10, kHeight - 60, 80, 50, Color::Blue()));  // top-left corner
    Render(f);

    EXPECT_TRUE(Near(At(kWidth - 5, kHeight - 5), {26, 26, 26})) << "sky in the top-right corner";
    EXPECT_TRUE(Near(At(5, 5), {26, 26, 26})) << "sky in the bottom-left corner";
    Vector2 red = Project(f, {-1.5f, 0, 0});
    Vector2 green = Project(f, {1.5f, 0, 0});
    // +x is the camera's right: the cube at -x must be on the left of the picture, not mirrored.
    EXPECT_LT(red.x, kWidth / 2.0f);
    // Both sides are compared with the middle of the picture, so a mirrored view fails here even
    // if the two colours are drawn correctly.
    EXPECT_GT(green.x, kWidth / 2.0f);
    EXPECT_TRUE(Reddish(At(red)));
    EXPECT_TRUE(Greenish(At(green)));
    // Between the cubes there is only sky.
    EXPECT_TRUE(Near(At(Project(f, {0, 0, 0})), {26, 26, 26}));
    // The image was placed at the top in bottom-left pixels, so it must be found in the image's first rows.
    EXPECT_TRUE(Bluish(At(50, kHeight - 35)));
    // The same spot counted from the other edge: a picture or a UI pass flipped vertically would
    // show the blue here instead.
    EXPECT_FALSE(Bluish(At(50, 35)));
}

// Runs the same two cubes in both draw orders, because one order proves nothing: without a depth
// test the cube drawn last would win, which is right by luck when that is the near one.
TEST_F(OffscreenRender, NearerSurfaceWinsWhateverTheDrawOrder) {
    for (bool nearFirst : {true, false}) {
        RenderFrame f = Scene();
        MeshDraw nearCube = Cube({0, 0, -2}, Color::Blue());
        MeshDraw farCube = Cube({0, 0, 2}, Color::Red(), 3);
        f.meshes = nearFirst ? std::vector{nearCube, farCube} : std::vector{farCube, nearCube};
        Render(f);
        // The pixel is taken at the near cube's centre. Both cubes lie on the line x = 0, y = 0,
        // so the far one is behind this spot and would show here if depth were ignored.
        Rgb c = At(Project(f, {0, 0, -2}));
        EXPECT_GT(c.b, 100) << "near first: " << nearFirst;
        // Blue must be strong and red nearly absent, which also rules out a mix of the two
        // surfaces.
        EXPECT_LT(c.r, 30) << "near first: " << nearFirst;
    }
}

TEST_F(OffscreenRender, DirectionalLightBrightensTheFacesItReaches) {
    // Renders one grey plane under the given light and returns the brightness at its centre. Every
    // call builds its own frame, so the three results differ only in the light.
    auto planeBrightness = [&](Vector3 lightDirection, bool light) {
        RenderFrame f = Scene();
        f.hasLight = light;
        f.light.direction = lightDirection;
        MeshDraw plane;
        plane.shape = Primitive::Plane;
        // A middle grey leaves room above and below, so added light is not lost by clipping at
        // white.
        plane.color = Color{0.6f, 0.6f, 0.6f, 1};
        f.meshes.push_back(plane);
        Render(f);
        return Brightness(At(Project(f, {0, 0, 0})));
    };
    // The direction is the way the light travels: (0, -1, 0) shines down onto the side the camera
    // sees, (0, 1, 0) comes up from behind it.
    int fromAbove = planeBrightness({0, -1, 0}, true);
    int fromBelow = planeBrightness({0, 1, 0}, true);
    int none = planeBrightness({0, -1, 0}, false);
    EXPECT_GT(fromAbove, fromBelow + 150);
    // Light from behind must add nothing and take nothing away, so its result has to match the
    // frame without a light to within 6. A negative light term that was not cut off at zero would
    // make it darker.
    EXPECT_NEAR(fromBelow, none, 6) << "a light from behind leaves only the ambient";
}

// One cube at z = 12 is drawn without fog and then in each of the three modes. The fog colour is
// magenta, which has no green, so whatever is left of the green cube shows up as an error in that
// channel.
TEST_F(OffscreenRender, FogBlendsDistantSurfacesIntoTheFogColour) {
    struct Case {
        bool enabled;
        FogMode mode;
        bool fogged;
    };
    // The first case keeps the same fog values with the switch off, which proves that the flag
    // alone decides and not the numbers beside it.
    const Case cases[] = {{false, FogMode::Linear, false},
                          {true, FogMode::Linear, true},
                          {true, FogMode::Exponential, true},
                          {true, FogMode::ExponentialSquared, true}};
    for (const Case& c : cases) {
        RenderFrame f = Scene();
        // One set of values serves all the modes, and it is strong enough in each to bring the
        // cube within 8 levels of the pure fog colour.
        f.fog = {c.enabled, c.mode, Color{1, 0, 1, 1}, 0.5f, 0, 5};
        f.meshes.push_back(Cube({0, 0, 12}, Color::Green(), 3));
        Render(f);
        Rgb seen = At(Project(f, {0, 0, 12}));
        if (c.fogged) {
            EXPECT_TRUE(Near(seen, {255, 0, 255}, 8)) << static_cast<int>(c.mode);
        } else {
            EXPECT_TRUE(Greenish(seen));
        }
    }
}

// Draws both shapes with the same expected pixel. The colour is not a primary one, so a swapped or
// dropped channel shows: 0.5 * 255 = 127.5 gives the expected 128, with 3 levels of tolerance.
TEST_F(OffscreenRender, ParticlesDrawInTheirColourFacingTheCamera) {
    for (ParticleShape shape : {ParticleShape::Quad, ParticleShape::Cube}) {
        RenderFrame f = Scene();
        // With the light off, no face of the cube shape is brighter than another, and the probe
        // may land on any of them.
        f.hasLight = false;
        f.ambient = Color::White();  // cubes are lit: full ambient shows their colour unchanged
        ParticleDraw p;
        p.position = {0, 1, 0};
        p.size = 0.6f;
        p.color = Color{1, 0.5f, 0, 1};
        p.shape = shape;
        f.particles.push_back(p);
        Render(f);
        EXPECT_TRUE(Near(At(Project(f, p.position)), {255, 128, 0}, 3)) << static_cast<int>(shape);
    }
}

// A texture one pixel wide and two high has red in row 0 and blue in row 1. Red must appear in the
// lower half of the picture, so row 0 is the bottom row of the image.
TEST_F(OffscreenRender, MeshTextureRowsRunBottomUp) {
    engine::Texture tex(1, 2);
    tex.SetPixel(0, 0, Color::Red());
    tex.SetPixel(0, 1, Color::Blue());
    RenderFrame f;
    // This frame does not come from Scene(), so the camera has to be switched on as well as filled
    // in.
    f.hasCamera = true;
    f.camera = OrthographicCamera({0, 0, -5}, engine::math::kIdentity, 1, float(kWidth) / kHeight, 0.1f, 10);
    f.ambient = Color::White();
    MeshDraw quad;
    quad.shape = Primitive::Quad;
    quad.model = glm::scale(Matrix4{1.0f}, Vector3{1.5f});
    // The draw holds a plain pointer, so the texture must outlive the Render call; here it lives
    // until the end of the test.
    quad.texture = &tex;
    f.meshes.push_back(quad);
    Render(f);
    // Both probes lie a quarter of the picture's height from the centre, well away from the line
    // where the two rows meet.
    EXPECT_TRUE(Reddish(At(kWidth / 2, kHeight / 2 - kHeight / 4)));
    EXPECT_TRUE(Bluish(At(kWidth / 2, kHeight / 2 + kHeight / 4)));
}

// Follows texel, tint and alpha through blending over black. The white texel times (0, 1, 0, 0.5)
// leaves green at half strength, 255 * 0.5 = 128 rounded; the other texel has alpha 0, and the
// tint cannot bring it back.
TEST_F(OffscreenRender, UiTextureTintAndAlpha) {
    engine::Texture tex(2, 1);
    tex.SetPixel(0, 0, Color::White());
    tex.SetPixel(1, 0, Color{0, 0, 0, 0});
    RenderFrame f;
    f.sky = Color::Black();
    UiDraw image = UiRect(0, 0, 200, 100, Color{0, 1, 0, 0.5f});
    image.texture = &tex;
    f.ui.push_back(image);
    Render(f);
    // The two texels split 200 pixels, so x = 10 and x = 190 are u = 0.05 and u = 0.95. Both lie
    // outside the texel centres at 0.25 and 0.75, away from any mixing between them.
    EXPECT_TRUE(Near(At(10, 50), {0, 128, 0}, 3)) << "white texel, tinted green at half alpha";
    EXPECT_TRUE(Near(At(190, 50), {0, 0, 0}, 3)) << "transparent texel";

    // A sprite region: only the right (transparent) texel shows, so nothing is drawn.
    f.ui[0].uvMin = {0.75f, 0};
    // The region starts at 0.75, the centre of the right texel, and not at its edge of 0.5. At x =
    // 10 this gives u = 0.75 + 0.05 * 0.25 = 0.7625, so even smooth filtering has no white to mix
    // in. The change is made in f.ui[0] because the frame holds its own copy of the draw.
    f.ui[0].uvMax = {1, 1};
    Render(f);
    EXPECT_TRUE(Near(At(10, 50), {0, 0, 0}, 3)) << "region of the texture outside the sprite";
}

TEST_F(OffscreenRender, FilledImagesShowOnlyTheirAmount) {
    // A point in the image as fractions from its bottom-left corner, and whether the fill should
    // reach it.
    struct Probe {
        float u, v;
        bool filled;
    };
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<Probe> probes;
    };
    // What origin means depends on the method: for Horizontal 0 is left and 1 right, for Vertical
    // 0 is bottom and 1 top, for Radial360 0 is bottom and 2 top. In "horizontal from right" an
    // amount of 0.3 fills u above 0.7, so 0.9 is in and 0.5 is out. A clockwise quarter from the
    // top covers just the top-right quadrant. For Radial90 half the sweep ends on the diagonal, so
    // the two directions fill opposite halves.
    const std::vector<Case> cases = {
        {"horizontal from left",
         FillMethod::Horizontal,
         0,
         true,
         0.5f,
         {{0.25f, 0.5f, true}, {0.75f, 0.5f, false}}},
        {"horizontal from right",
         FillMethod::Horizontal,
         1,
         true,
         0.3f,
         {{0.9f, 0.5f, true}, {0.5f, 0.5f, false}}},
        {"vertical from bottom",
         FillMethod::Vertical,
         0,
         true,
         0.5f,
         {{0.5f, 0.25f, true}, {0.5f, 0.75f, false}}},
        {"vertical from top",
         FillMethod::Vertical,
         1,
         true,
         0.5f,
         {{0.5f, 0.75f, true}, {0.5f, 0.25f, false}}},
        {"radial360 from top, clockwise quarter",
         FillMethod::Radial360,
         2,
         true,
         0.25f,
         {{0.75f, 0.75f, true}, {0.25f, 0.75f, false}, {0.75f, 0.25f, false}, {0.25f, 0.25f, false}}},
        {"radial360 from bottom, counter-clockwise half",
         FillMethod::Radial360,
         0,
         false,
         0.5f,
         {{0.75f, 0.25f, true}, {0.75f, 0.75f, true}, {0.25f, 0.5f, false}}},
        {"radial360 full", FillMethod::Radial360, 1, true, 1.0f, {{0.1f, 0.1f, true}, {0.9f, 0.5f, true}}},
        {"radial360 empty", FillMethod::Radial360, 1, true, 0.0f, {{0.5f, 0.9f, false}, {0.9f, 0.5f, false}}},
        {"radial180 from bottom, clockwise half",
         FillMethod::Radial180,
         0,
         true,
         0.5f,
         {{0.2f, 0.4f, true}, {0.8f, 0.4f, false}}},
        {"radial90 from bottom-left, clockwise",
         FillMethod::Radial90,
         0,
         true,
         0.5f,
         {{0.2f, 0.8f, true}, {0.8f, 0.2f, false}}},
        {"radial90 from bottom-left, counter-clockwise",
         FillMethod::Radial90,
         0,
         false,
         0.5f,
         {{0.2f, 0.8f, false}, {0.8f, 0.2f, true}}},
    };
    for (const Case& c : cases) {
        RenderFrame f;
        // A black sky makes the unfilled part dark, so one brightness limit tells filled from
        // empty.
        f.sky = Color::Black();
        UiDraw image = UiRect(40, 100, 200, 200, Color::White());
        image.fill = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.fillAmount = c.amount;
        f.ui.push_back(image);
        Render(f);
        for (const Probe& p : c.probes) {
            // Fractions become pixels in the 200 x 200 rectangle at (40, 100): u = 0.25, v = 0.5
            // is pixel (90, 200).
            Rgb seen = At(static_cast<int>(40 + p.u * 200), static_cast<int>(100 + p.v * 200));
            // Comparing the two booleans checks both directions at once: a hole in the filled part
            // fails, and so does paint outside it.
            EXPECT_EQ(Brightness(seen) > 600, p.filled) << c.name << " at " << p.u << ", " << p.v;
        }
    }
}

TEST_F(OffscreenRender, TextIsRasterisedInsideItsRectAndAligned) {
    // Draws the label with one alignment, counts the bright pixels into inked and returns their
    // mean x. Checks inside must be EXPECT and not ASSERT, because a fatal assertion needs a
    // function that returns void.
    auto inkCentre = [&](TextAlign align, int& inked) {
        RenderFrame f;
        f.sky = Color::Black();
        UiDraw label = UiRect(20, 300, 320, 80, Color::White());
        label.text = "Level 1";
        label.fontSize = 40;
        label.alignX = align;
        f.ui.push_back(label);
        Render(f);
        long sum = 0;
        inked = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Faint pixels at the glyph edges are skipped, so they count neither as ink nor as
                // ink outside the rectangle.
                if (Brightness(At(x, y)) < 384) continue;
                EXPECT_TRUE(x >= 20 && x < 340 && y >= 300 && y < 380)
                    << "ink outside the label at " << x << "," << y;
                sum += x;
                ++inked;
            }
        }
        // With no ink there is nothing to divide by; -1 lies outside the picture and fails the
        // check for the centred label.
        return inked > 0 ? static_cast<float>(sum) / inked : -1.0f;
    };
    int inked = 0;
    float centred = inkCentre(TextAlign::Center, inked);
    EXPECT_GT(inked, 200) << "the label drew visible glyphs";
    // The label spans x from 20 to 340, so its middle is 180. The 12 pixels of slack allow for
    // glyphs that carry uneven amounts of ink.
    EXPECT_NEAR(centred, 180, 12);
    float left = inkCentre(TextAlign::Start, inked);
    float right = inkCentre(TextAlign::End, inked);
    EXPECT_LT(left, centred - 40);
    EXPECT_GT(right, centred + 40);
}

}  // namespace
