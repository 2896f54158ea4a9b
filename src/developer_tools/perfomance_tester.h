// The developer tool for trying graphics options live: on/off buttons for sun shadows, the sky,
// post-processing and each of its active effects, the render pipeline's features (all at once and one by
// one), and a slider that scales the screen resolution in tenths. Built once, on the tool's first frame.
#pragma once

#include <string>
#include <vector>

#include "developer_tools/base_developer_tool.h"
#include "developer_tools/perfomance_tester_button.h"
#include "platform/object/math.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/post_processing.h"
#include "platform/render/render_pipeline_asset.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace Quenfel::DeveloperUtilities {

class PerfomanceTester : public BaseDeveloperTool {
public:
    void Reflect(engine::FieldVisitor& f) override;
    void OnResolutionValueChanged(float value);
    // The buttons made at set-up, in order.
    const std::vector<engine::Ref<PerfomanceTesterButton>>& Buttons() const { return buttons; }
    // An effect's caption: its name with every "(Clone)" taken out.
    static std::string EffectCaption(const std::string& effectName);

    engine::Ref<engine::Transform> buttonsHolder;
    engine::Ref<engine::Text> resolutionText;
    engine::Ref<engine::Slider> resolutionSlider;
    engine::Ref<engine::Light> directionalLight;
    engine::Ref<engine::PostProcessVolume> postProcessingVolume;
    engine::Ref<PerfomanceTesterButton> perfomanceTesterButtonTemplate;
    engine::Ref<engine::RenderPipelineAsset> forwardRendererData;
    engine::Vector2 initialScreenResolution{0};
    engine::Ref<engine::Material> skyboxMaterial;

protected:
    void InitInternal() override;

private:
    void AddButton(const std::string& caption, std::function<bool()> predicate,
                   std::function<void(bool)> execute);
    void AddPostProcessingButtons();
    void AddRendererFeatureButtons();

    std::vector<engine::Ref<PerfomanceTesterButton>> buttons;
};

}  // namespace Quenfel::DeveloperUtilities
