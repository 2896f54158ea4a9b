// Puts a render pipeline asset in use: while this component is enabled the front-end renders with its render
// scale and renderer features. One in the main scene; the last one enabled wins.
#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/render/render_pipeline_asset.h"

namespace engine {

class RenderPipelineSettings : public Behaviour {
public:
    Ref<RenderPipelineAsset> renderPipeline;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(FieldVisitor& f) override;
};

}  // namespace engine
