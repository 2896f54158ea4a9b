/*
 * Copies the render settings in force from the engine into the RenderFrame that the renderer draws
 * from. CollectQuality reads the pipeline asset, then passes the same frame to CollectPostEffects,
 * which matches the engine's effects by name and appends them. Where no pipeline or usable volume
 * exists, the frame keeps the values it came with.
 */
#include "frame_quality.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/render/light.h"
#include "platform/render/post_processing.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_world.h"

namespace frontend {

namespace {

// Sets `kind` only on a match, by way of the comma operator. On false it stays as it was, so the
// caller must test the result before reading it.
bool EffectKindOf(const std::string& name, PostEffectKind& kind) {
    if (name == "Bloom") return kind = PostEffectKind::Bloom, true;
    if (name == "ColorAdjustments") return kind = PostEffectKind::ColorAdjustments, true;
    if (name == "Vignette") return kind = PostEffectKind::Vignette, true;
    return false;
}

void CollectPostEffects(engine::Engine& game, RenderFrame& frame) {
    for (const engine::PostProcessVolume* volume :
         game.GetWorld().FindObjectsOfType<engine::PostProcessVolume>()) {
        if (!volume->IsActiveAndEnabled() || !volume->profile || volume->weight <= 0) continue;
        for (const engine::PostProcessEffect& effect : volume->profile->effects) {
            PostEffectKind kind;
            if (effect.active && EffectKindOf(effect.name, kind)) {
                // Weight scales the intensity and is capped at 1: intensity 0.8 gives 0.4 at
                // weight 0.5 and stays 0.8 at weight 3.
                frame.postEffects.push_back({kind, effect.intensity * std::min(volume->weight, 1.0f)});
            }
        }
        return;  // one volume at a time: the game has one global volume
    }
}

}  // namespace

ShadowMode ShadowModeOf(const engine::Light& light) {
    switch (light.shadows) {
        case engine::LightShadows::Hard:
            return ShadowMode::Hard;
        case engine::LightShadows::Soft:
            return ShadowMode::Soft;
        default:
            return ShadowMode::None;
    }
}

void CollectQuality(engine::Engine& game, RenderFrame& frame) {
    if (const engine::RenderPipelineAsset* pipeline = game.Render().Quality().renderPipeline.Get()) {
        frame.renderScale = pipeline->RenderScale();
        for (const engine::RendererFeature& feature : pipeline->rendererFeatures) {
            if (!feature.isActive) continue;
            if (feature.name == kTurretOutlineFeature) frame.features.turretOutline = true;
            if (feature.name == kToonRampFeature) frame.features.toonRamp = true;
        }
    }
    CollectPostEffects(game, frame);
}

}  // namespace frontend
