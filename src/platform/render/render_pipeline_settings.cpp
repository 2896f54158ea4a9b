/*
 * Publishes this component's pipeline in the engine's quality settings when enabled and withdraws
 * it when disabled.
 */
#include "platform/render/render_pipeline_settings.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/render/quality_settings.h"

namespace engine {

TG_REGISTER_COMPONENT(RenderPipelineSettings);

void RenderPipelineSettings::Reflect(FieldVisitor& f) {
    f.Field("renderPipeline", renderPipeline);
}

void RenderPipelineSettings::OnEnable() {
    QualitySettings::Get().renderPipeline = renderPipeline;
}

void RenderPipelineSettings::OnDisable() {
    QualitySettings& quality = QualitySettings::Get();
    // If a component enabled later put a different pipeline in use, that choice must survive this
    // one's switching off.
    if (quality.renderPipeline.Get() == renderPipeline.Get()) quality.renderPipeline = nullptr;
}

}  // namespace engine
