/*
 * Limits the render scale when it is set and again after reflection, and looks features up by
 * name.
 */
#include "platform/render/render_pipeline_asset.h"

#include "platform/object/data_asset.h"

#include <algorithm>
#include <cmath>

namespace engine {

TG_REGISTER_ASSET(RenderPipelineAsset);

void RenderPipelineAsset::SetRenderScale(float scale) {
    if (!std::isfinite(scale)) return;
    renderScale = std::clamp(scale, kMinRenderScale, kMaxRenderScale);
}

RendererFeature* RenderPipelineAsset::FindFeature(const std::string& featureName) {
    for (auto& feature : rendererFeatures) {
        if (feature.name == featureName) return &feature;
    }
    return nullptr;
}

void RenderPipelineAsset::Reflect(FieldVisitor& f) {
    f.Field("renderScale", renderScale);
    f.Field("rendererFeatures", rendererFeatures);
    // A visitor can write the field directly, past the setter, so the value goes through it again:
    // 5 becomes 2.
    SetRenderScale(renderScale);
}

}  // namespace engine
