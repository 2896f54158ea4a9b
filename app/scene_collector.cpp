/*
 * Translates the engine's live scene into a RenderFrame. Collect first takes the main camera's
 * view of the world and the quality settings, then steps the particles, then gathers the UI
 * canvases in draw order. Without a camera the world part is skipped but the UI is still
 * collected. The particle simulator is a member because its state must last from frame to frame,
 * while the frame is filled anew; CollectWorld appends meshes and only ever switches hasCamera and
 * hasLight on, so it expects a fresh frame.
 */
#include "scene_collector.h"

#include <algorithm>

#include "frame_quality.h"
#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/object/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"

namespace frontend {

namespace {

// Cube is also the fallback for types not listed; None would land there too, but ToDraw rejects it
// first.
Primitive ShapeOf(engine::PrimitiveType t) {
    switch (t) {
        case engine::PrimitiveType::Sphere:
            return Primitive::Sphere;
        case engine::PrimitiveType::Cylinder:
            return Primitive::Cylinder;
        case engine::PrimitiveType::Capsule:
            return Primitive::Capsule;
        case engine::PrimitiveType::Plane:
            return Primitive::Plane;
        case engine::PrimitiveType::Quad:
            return Primitive::Quad;
        default:
            return Primitive::Cube;
    }
}

// False for renderers that draw nothing: no mesh (PrimitiveType::None) or no material.
bool ToDraw(const engine::Renderer& r, MeshDraw& d) {
    // Stays None for a renderer that is neither of the two mesh kinds, so it is skipped below.
    engine::PrimitiveType type = engine::PrimitiveType::None;
    if (const auto* mesh = dynamic_cast<const engine::MeshRenderer*>(&r)) type = mesh->mesh;
    if (const auto* skinned = dynamic_cast<const engine::SkinnedMeshRenderer*>(&r)) type = skinned->mesh;
    const engine::Material* m = r.DrawnMaterial();
    if (type == engine::PrimitiveType::None || m == nullptr) return false;
    d.shape = ShapeOf(type);
    d.model = r.GetTransform().LocalToWorldMatrix();
    d.color = m->color;
    d.texture = m->mainTexture.Get();
    // Properties are read only when the material has them; otherwise the draw gets no emission
    // and, with a threshold of -1, smooth shading.
    d.emission = m->HasProperty("_EmissionColor") ? m->GetColor("_EmissionColor") : Color::Clear();
    d.rampThreshold = m->HasProperty("_RampThreshold") ? m->GetFloat("_RampThreshold") : -1.0f;
    // The outline feature draws around the turrets: every part below an object tagged "Turret".
    for (const engine::Transform* t = &r.GetTransform(); t != nullptr && !d.outlined; t = t->Parent())
        d.outlined = t->GetSceneObject().CompareTag("Turret");
    return true;
}

FogMode FogOf(engine::FogMode m) {
    switch (m) {
        case engine::FogMode::Linear:
            return FogMode::Linear;
        case engine::FogMode::Exponential:
            return FogMode::Exponential;
        default:
            return FogMode::ExponentialSquared;
    }
}

// The sky material counts only when the camera clears to the skybox and one is set; in all other
// cases the camera's background colour fills the sky.
Color SkyOf(const engine::Camera& camera, const engine::RenderSettings& settings) {
    const engine::Material* sky = settings.skybox.Get();
    if (camera.clearFlags != engine::CameraClearFlags::Skybox || sky == nullptr)
        return camera.backgroundColor;
    // A sky material is drawn as its tint: the playfield sits under a flat sky.
    return sky->HasProperty("_Tint") ? sky->GetColor("_Tint") : sky->color;
}

}  // namespace

void SceneCollector::CollectWorld(engine::Engine& game, const engine::Camera& camera, RenderFrame& frame) {
    engine::RenderSettings& settings = game.Render().Settings();
    const engine::Transform& eye = camera.GetTransform();
    frame.hasCamera = true;
    // The matrices come straight from the engine camera, so the picture matches its own
    // projection. Position and rotation are passed beside them, sparing readers from inverting the
    // view.
    frame.camera.view = camera.ViewMatrix();
    frame.camera.projection = camera.ProjectionMatrix();
    frame.camera.position = eye.Position();
    frame.camera.rotation = eye.Rotation();
    frame.sky = SkyOf(camera, settings);
    frame.ambient = settings.ambientLight;
    // Filled by position, so the values must keep the field order of Fog: enabled, mode, colour,
    // density, start, end. DirectionalLight below is filled the same way.
    frame.fog = {settings.fog,        FogOf(settings.fogMode),   settings.fogColor,
                 settings.fogDensity, settings.fogStartDistance, settings.fogEndDistance};
    // The frame holds a single light, so the first enabled directional one wins and the search
    // stops. If there is none, hasLight stays as it came in.
    for (const engine::Light* light : game.GetWorld().FindObjectsOfType<engine::Light>()) {
        if (!light->IsEnabled() || light->type != engine::LightType::Directional) continue;
        frame.hasLight = true;
        frame.light = {light->GetTransform().Forward(), light->color, light->intensity, ShadowModeOf(*light),
                       light->shadowStrength};
        break;
    }
    for (const engine::Renderer* r : game.Render().Renderers()) {
        // A renderer can be enabled itself while a parent object is switched off, so both are
        // checked.
        if (!r->IsEnabled() || !r->GetSceneObject().ActiveInHierarchy()) continue;
        MeshDraw d;
        if (ToDraw(*r, d)) frame.meshes.push_back(d);
    }
}

void SceneCollector::Collect(engine::Engine& game, int width, int height, RenderFrame& frame) {
    const engine::Camera* camera = game.Render().MainCamera();
    if (camera != nullptr) {
        CollectWorld(game, *camera, frame);
        CollectQuality(game, frame);
    }
    // Particles advance even without a camera, so bursts are noticed and ages keep up with game
    // time; only their draws are dropped.
    auto systems = game.GetWorld().FindObjectsOfType<engine::ParticleSystem>();
    particles.Update(systems, game.GetTime().deltaTime, frame.particles);
    if (camera == nullptr) frame.particles.clear();  // nothing to see them through

    auto canvases = game.GetWorld().FindObjectsOfType<engine::Canvas>();
    // Only enabled root canvases are sorted and collected from here.
    std::erase_if(canvases, [](engine::Canvas* c) { return !c->IsEnabled() || !c->IsRootCanvas(); });
    // World-space canvases sit in the playfield, behind every overlay; then by sorting order, then creation.
    std::stable_sort(canvases.begin(), canvases.end(), [](engine::Canvas* a, engine::Canvas* b) {
        bool aOverlay = a->renderMode == engine::RenderMode::ScreenSpaceOverlay;
        bool bOverlay = b->renderMode == engine::RenderMode::ScreenSpaceOverlay;
        // When just one of the two is an overlay, the other goes first whatever its sorting order:
        // a world-space canvas with order 10 still comes before an overlay with order 0. Equal
        // orders keep the sequence the world returned, thanks to the stable sort.
        if (aOverlay != bOverlay) return bOverlay;
        return a->sortingOrder < b->sortingOrder;
    });
    // Follows the sorted order because later UI entries draw over earlier ones. The camera may be
    // null here.
    for (engine::Canvas* c : canvases)
        CollectCanvas(*c, camera, frame);
}

}  // namespace frontend
