// One frame as the front-end draws it: camera, light, fog, sky, the meshes, the particles and the UI quads.
// The scene collector fills it from the engine's render model each frame; renderers only read it, so the
// drawing code never walks scene objects and tests can build a frame by hand.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/object/math.h"

namespace engine {
class Texture;
}

namespace frontend {

using engine::Color;
using engine::Matrix4;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

enum class Primitive { Cube, Sphere, Cylinder, Capsule, Plane, Quad };
inline constexpr int kPrimitiveCount = 6;

// Camera space follows the engine: +x right, +y up, +z forward (left-handed).
struct CameraView {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
};

// Vertical field of view in degrees; aspect is width / height.
CameraView PerspectiveCamera(const Vector3& position, const Quaternion& rotation, float fovDegrees,
                             float aspect, float nearPlane, float farPlane);
// `halfHeight` is the orthographic size: half the visible height in world units.
CameraView OrthographicCamera(const Vector3& position, const Quaternion& rotation, float halfHeight,
                              float aspect, float nearPlane, float farPlane);

enum class ShadowMode { None, Hard, Soft };

struct DirectionalLight {
    // The way the light travels, in world space (need not be normalised).
    Vector3 direction{0.3f, -1.0f, 0.5f};
    Color color = Color::White();
    float intensity = 1.0f;
    // Hard: one depth test per pixel; Soft: filtered over neighbouring map texels.
    ShadowMode shadows = ShadowMode::None;
    float shadowStrength = 1.0f;  // 0 no darkening .. 1 only ambient in shadow
};

enum class PostEffectKind { Bloom, ColorAdjustments, Vignette };

// A full-screen effect after the 3D pass; intensity 0 changes nothing.
struct PostEffect {
    PostEffectKind kind = PostEffectKind::Bloom;
    float intensity = 1.0f;
};

// The render pipeline's optional passes.
struct RendererFeatures {
    // A dark outline around every draw marked `outlined` (the turrets).
    bool turretOutline = false;
    // Lit surfaces shaded in three flat bands instead of smoothly.
    bool toonRamp = false;
};

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct Fog {
    bool enabled = false;
    FogMode mode = FogMode::Linear;
    Color color{0.5f, 0.5f, 0.5f, 1};
    float density = 0.01f;
    float start = 0;
    float end = 200;
};

struct MeshDraw {
    Primitive shape = Primitive::Cube;
    Matrix4 model{1.0f};
    Color color = Color::White();
    // None draws the colour alone. Borrowed for the frame.
    const engine::Texture* texture = nullptr;
    Color emission = Color::Clear();
    // Toon ramp: lit where the light term passes the threshold; below 0 means smooth shading.
    float rampThreshold = -1.0f;
    bool castsShadows = true;
    bool outlined = false;
};

enum class ParticleShape { Quad, Cube };

// A quad particle always faces the camera; a cube one turns with `rotation`.
struct ParticleDraw {
    Vector3 position{0};
    float size = 0.1f;
    Color color = Color::White();
    ParticleShape shape = ParticleShape::Quad;
    Quaternion rotation{1, 0, 0, 0};
};

enum class FillMethod { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };
enum class TextAlign { Start, Center, End };

// A UI element on screen: the parallelogram origin + u * axisX + v * axisY for u, v in 0..1, in screen pixels
// with the origin at the bottom left. Image when `text` is empty, else a text label laid out inside.
struct UiDraw {
    Vector2 origin{0};
    Vector2 axisX{0};
    Vector2 axisY{0};
    // Tint and alpha (canvas-group alpha already multiplied in).
    Color color = Color::White();
    // None fills with the colour. Borrowed for the frame.
    const engine::Texture* texture = nullptr;
    // The part of the texture shown (a sprite's region), texture coordinates from the bottom left.
    Vector2 uvMin{0, 0};
    Vector2 uvMax{1, 1};
    FillMethod fill = FillMethod::None;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90: 0 bottom-left, 1 top-left,
    // 2 top-right, 3 bottom-right. Radial180: 0 bottom, 1 left, 2 top, 3 right. Radial360: 0 bottom,
    // 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;

    std::string text;
    float fontSize = 32;                   // pixels
    TextAlign alignX = TextAlign::Center;  // Start is the left
    TextAlign alignY = TextAlign::Center;  // Start is the top
    bool bold = false;
};

// An axis-aligned UI rectangle in screen pixels.
inline UiDraw UiRect(float x, float y, float width, float height, Color color) {
    UiDraw d;
    d.origin = {x, y};
    d.axisX = {width, 0};
    d.axisY = {0, height};
    d.color = color;
    return d;
}

struct RenderFrame {
    Color sky{0.19f, 0.30f, 0.47f, 1};
    // None: no 3D pass, only the sky and the UI.
    bool hasCamera = false;
    CameraView camera;
    DirectionalLight light;
    bool hasLight = false;
    Color ambient{0.35f, 0.35f, 0.4f, 1};
    Fog fog;
    // The 3D pass is drawn at this fraction of the target's size and scaled up; the UI is not.
    float renderScale = 1.0f;
    // In order; empty draws the 3D pass as it is.
    std::vector<PostEffect> postEffects;
    RendererFeatures features;
    std::vector<MeshDraw> meshes;
    std::vector<ParticleDraw> particles;
    // Back to front: later entries draw over earlier ones.
    std::vector<UiDraw> ui;
};

}  // namespace frontend
