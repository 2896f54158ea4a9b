// Settings of the render pipeline as a data asset: render scale (1 = native resolution) and the renderer
// features the front-end runs (each with a name and an on switch).
#pragma once

#include <string>
#include <vector>

#include "platform/object/data_asset.h"
#include "platform/object/field_visitor.h"

namespace engine {

struct RendererFeature {
    std::string name;
    bool isActive = true;
    void SetActive(bool on) { isActive = on; }
    void Reflect(FieldVisitor& f) {
        f.Field("name", name);
        f.Field("isActive", isActive);
    }
};

class RenderPipelineAsset : public DataAsset {
public:
    static constexpr float kMinRenderScale = 0.1f;
    static constexpr float kMaxRenderScale = 2.0f;

    float RenderScale() const { return renderScale; }
    // Clamped to 0.1..2; a scale outside would make an empty or absurdly large target.
    void SetRenderScale(float scale);
    std::vector<RendererFeature> rendererFeatures;
    // The feature with that name, or nullptr.
    RendererFeature* FindFeature(const std::string& name);

    void Reflect(FieldVisitor& f) override;

private:
    float renderScale = 1;
};

}  // namespace engine
