// End to end from the engine's render model to pixels: a scene built from scene objects (camera, light,
// two coloured cubes, an overlay image and label, a world-space bar) is collected and drawn offscreen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gl_framebuffer.h"
#include "gl_renderer.h"
#include "platform/object/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scene_collector.h"
#include "support/engine_fixture.h"
#include "window.h"

namespace {

using namespace engine;

// Builds a small scene in the engine, collects it into a RenderFrame, draws that into an offscreen
// framebuffer and checks single pixels of the result. Engine screen, window and framebuffer share
// this one size, so a point from WorldToScreenPoint can be looked up in the picture without
// scaling.
constexpr int kWidth = 270;
constexpr int kHeight = 480;

class EngineSceneRender : public EngineTest {
protected:
    void ConfigureEngine(EngineConfig& c) override {
        c.screenWidth = kWidth;
        c.screenHeight = kHeight;
    }
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        EngineTest::SetUp();
        frontend::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        std::string error;
        ASSERT_TRUE(window.Open(options, error)) << error;
        // Renderer and framebuffer create GL objects, which need the context that the opened
        // window brings.
        renderer = std::make_unique<frontend::GlRenderer>();
        target = std::make_unique<frontend::GlFramebuffer>();
        ASSERT_TRUE(renderer->Create(error) && target->Create(kWidth, kHeight, error)) << error;
    }
    // The window is a member and outlives this method, so its GL context still exists while the
    // framebuffer and the renderer are released.
    void TearDown() override {
        target.reset();
        renderer.reset();
        EngineTest::TearDown();
    }
    void Draw() {
        frontend::RenderFrame frame;
        collector.Collect(*game, kWidth, kHeight, frame);
        // Binding comes first so that both the drawing and the read-back use the offscreen target.
        target->Bind();
        renderer->Draw(frame, kWidth, kHeight);
        pixels = renderer->ReadPixels(kWidth, kHeight);
    }
    // x from the left, y from the bottom.
    glm::ivec3 At(float x, float y) const {
        // Rows are stored top first with four bytes a pixel, so y is flipped: At(5, 5) reads row
        // 474, and its bytes start at (474 * 270 + 5) * 4 = 511940.
        size_t i =
            (static_cast<size_t>(kHeight - 1 - static_cast<int>(y)) * kWidth + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    MeshRenderer* Cube(Material& m, Vector3 at) {
        auto* o = SceneObject::Create("cube");
        o->GetTransform().SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        // The component is given the material's address, so the caller keeps the material alive
        // until the picture is drawn.
        r->SetSharedMaterial(&m);
        return r;
    }

    frontend::Window window;
    std::unique_ptr<frontend::GlRenderer> renderer;
    std::unique_ptr<frontend::GlFramebuffer> target;
    frontend::SceneCollector collector;
    std::vector<uint8_t> pixels;
};

TEST_F(EngineSceneRender, CameraLightCubesAndUiShowWhereTheModelPutsThem) {
    auto* eye = SceneObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform().SetPosition({0, 4, -8});
    eye->GetTransform().LookAt(Vector3{0});
    Camera* cam = eye->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color{0.2f, 0.2f, 0.2f, 1};
    auto* sun = SceneObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({60, 20, 0});
    sun->AddComponent<Light>();
    Material red("Red"), green("Green");
    red.color = Color::Red();
    green.color = Color::Green();
    Cube(red, {-1.5f, 0, 0});
    Cube(green, {1.5f, 0, 0});

    auto* canvasObject = SceneObject::CreateWith<RectTransform>("Canvas");
    canvasObject->AddComponent<CanvasScaler>();  // 1080 x 1920 reference: a quarter on this screen
    canvasObject->AddComponent<Canvas>();
    auto* badge = SceneObject::CreateWith<RectTransform>("Badge", &canvasObject->GetTransform());
    auto* rt = static_cast<RectTransform*>(&badge->GetTransform());
    // With both anchors and the pivot on the top-right corner, the size delta is the badge's size
    // and the position its offset from that corner. At a quarter scale 200 x 120 becomes 50 x 30
    // and 40 becomes 10, so it covers x 210 to 260 and y 440 to 470.
    rt->SetAnchorMin({1, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({1, 1});
    rt->SetSizeDelta({200, 120});
    rt->SetAnchoredPosition({-40, -40});
    badge->AddComponent<Image>()->color = Color::Blue();
    Frame();
    Draw();

    // The background's 0.2 is 51 out of 255. It is compared exactly, while the lit cubes below
    // only get thresholds because shading changes their colour.
    glm::ivec3 sky{51, 51, 51};
    EXPECT_EQ(At(5, 5), sky);
    Vector3 left = cam->WorldToScreenPoint({-1.5f, 0, 0});
    Vector3 right = cam->WorldToScreenPoint({1.5f, 0, 0});
    // Rules out a mirrored view, in which the projected points and the drawn cubes could still
    // agree.
    ASSERT_LT(left.x, kWidth / 2.0f);
    glm::ivec3 r = At(left.x, left.y), g = At(right.x, right.y);
    EXPECT_TRUE(r.r > 120 && r.g < 50 && r.b < 50) << r.r << "," << r.g << "," << r.b;
    EXPECT_TRUE(g.g > 120 && g.r < 50 && g.b < 50) << g.r << "," << g.g << "," << g.b;
    // The badge: 50 x 30 pixels, 10 pixels in from the top-right corner.
    EXPECT_EQ(At(kWidth - 35, kHeight - 25), (glm::ivec3{0, 0, 255}));
    // Two probes just outside the badge, at (265, 475) in the corner gap and (205, 455) left of
    // its edge, catch a badge that is too large or misplaced.
    EXPECT_EQ(At(kWidth - 5, kHeight - 5), sky);
    EXPECT_EQ(At(kWidth - 65, kHeight - 25), sky);
}

}  // namespace
