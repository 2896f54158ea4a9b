// The quality half of the frame: render scale and renderer features from the render pipeline in use, the
// post-processing effects of the first enabled volume, and how the sun casts shadows.
#pragma once

#include "render_frame.h"

namespace engine {
class Engine;
class Light;
}  // namespace engine

namespace frontend {

// Feature names the renderer knows; other features in the pipeline asset are carried but draw nothing.
inline constexpr const char* kTurretOutlineFeature = "TurretOutline";
inline constexpr const char* kToonRampFeature = "ToonRamp";

void CollectQuality(engine::Engine& game, RenderFrame& frame);
ShadowMode ShadowModeOf(const engine::Light& light);

}  // namespace frontend
