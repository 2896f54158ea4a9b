// Picks the graphics quality once per run: shortly after the first level has loaded it samples the frame rate
// for a fraction of a second and applies the high preset when the average is above the threshold, else the
// low one (sun shadows, water material, render scale over one second, post-processing).
#pragma once

#include <optional>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/field_visitor.h"
#include "platform/object/ref.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/post_processing.h"
#include "platform/render/render_pipeline_asset.h"
#include "platform/render/renderer.h"
#include "platform/routine/routine.h"

namespace Quenfel::DeveloperUtilities {

class PerfomanceOptimizator : public engine::Behaviour {
public:
    struct QualitySettingsData {
        float renderScale = 1;
        bool showShadows = false;
        engine::Ref<engine::Material> waterMaterial;
        bool enablePostProcessing = false;
        void Reflect(engine::FieldVisitor& f) {
            f.Field("renderScale", renderScale);
            f.Field("showShadows", showShadows);
            f.Field("waterMaterial", waterMaterial);
            f.Field("enablePostProcessing", enablePostProcessing);
        }
    };

    // Set by the executable's --quality: the measurement still runs and logs, but this preset is applied
    // (true high, false low) whatever it found. Unset: the measurement decides.
    static inline std::optional<bool> forcedHighQuality;

    void Start() override;
    void Reflect(engine::FieldVisitor& f) override;

    // The quality choice for a measured average, as the measurement makes it: strictly above
    // requiredFPSHighQuality picks the high preset.
    void ChooseQuality(float averageFPS);
    // Every setting of `preset` whose target is set, in order: shadows, water, render scale, post-processing.
    void ApplyPreset(const QualitySettingsData& preset);
    // The samples the last measurement averaged (empty before one).
    const std::vector<float>& Samples() const { return samples; }

    engine::Ref<engine::Light> directionalLight;
    engine::Ref<engine::RenderPipelineAsset> renderPipelineAsset;
    engine::Ref<engine::PostProcessVolume> postProcessingVolume;
    engine::Ref<engine::Renderer> waterRenderer;
    float calculaionDelay = 0.5f;
    float calculaionTime = 0.25f;
    float requiredFPSHighQuality = 50;
    QualitySettingsData lowQualitySettings;
    QualitySettingsData highQualitySettings;

private:
    void GameC_OnLevelLoaded(int sceneId);
    engine::Routine CheckRoutine();
    engine::Routine CalculateRoutine();
    engine::Routine RenderScaleRoutine(float from, float to);

    std::vector<float> samples;
    static constexpr float kMostFramesPerSecond = 240;
    static constexpr float kLongestMeasure = 10;  // seconds of samples room is made for ahead
};

}  // namespace Quenfel::DeveloperUtilities
