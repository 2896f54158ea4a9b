/*
 * Builds a column of on/off buttons for graphics options and drives the screen resolution from a
 * slider. InitInternal records the starting skybox and resolution, then adds a button for each
 * option whose target exists. Each button gets two closures: a predicate that reads the live state
 * and an action that writes it, so the tool keeps no on/off flags of its own. The closures hold
 * their own references and test them at every call, since a target may go away after set-up. The
 * slider works separately, through OnResolutionValueChanged.
 */
#include "developer_tools/perfomance_tester.h"

#include <fmt/format.h>

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/render/render_settings.h"
#include "platform/render/screen.h"
#include "platform/scene/instantiate.h"

namespace Quenfel::DeveloperUtilities {

TG_REGISTER_COMPONENT(PerfomanceTester);

void PerfomanceTester::Reflect(engine::FieldVisitor& f) {
    BaseDeveloperTool::Reflect(f);
    f.Field("buttonsHolder", buttonsHolder);
    f.Field("resolutionText", resolutionText);
    f.Field("resolutionSlider", resolutionSlider);
    f.Field("directionalLight", directionalLight);
    f.Field("postProcessingVolume", postProcessingVolume);
    f.Field("perfomanceTesterButtonTemplate", perfomanceTesterButtonTemplate);
    f.Field("forwardRendererData", forwardRendererData);
}

// Erases each match and searches on from the same position, where the following text has moved up,
// so back-to-back suffixes go too: "Bloom(Clone)(Clone)" becomes "Bloom".
std::string PerfomanceTester::EffectCaption(const std::string& effectName) {
    static const std::string clone = "(Clone)";
    std::string caption = effectName;
    for (size_t at = caption.find(clone); at != std::string::npos; at = caption.find(clone, at))
        caption.erase(at, clone.size());
    return caption;
}

void PerfomanceTester::AddButton(const std::string& caption, std::function<bool()> predicate,
                                 std::function<void(bool)> execute) {
    PerfomanceTesterButton* made =
        engine::Instantiate(perfomanceTesterButtonTemplate.Get(), buttonsHolder.Get());
    // When no copy could be made the option is left out, so buttons holds no entry for it and
    // positions in the list follow the buttons really made.
    if (made == nullptr) return;
    made->Init(caption, std::move(predicate), std::move(execute));
    buttons.emplace_back(made);
}

void PerfomanceTester::InitInternal() {
    if (resolutionSlider)
        resolutionSlider->onValueChanged.Subscribe(this, &PerfomanceTester::OnResolutionValueChanged);
    // Must be read before the Skybox button can be used: switching the sky off clears the render
    // setting, and this reference is what switching it on puts back.
    skyboxMaterial = engine::RenderSettings::Get().skybox;
    // The fixed base for the slider. Scaling the current size instead would compound: two moves to
    // 0.5 would end at a quarter of the width.
    initialScreenResolution = {static_cast<float>(engine::Screen::Width()),
                               static_cast<float>(engine::Screen::Height())};
    if (directionalLight) {
        // A local copy, so the closures capture the reference itself by value and do not reach
        // through this tool.
        engine::Ref<engine::Light> light = directionalLight;
        AddButton(
            "Shadows", [light] { return light && light->shadows != engine::LightShadows::None; },
            [light](bool on) {
                if (light) light->shadows = on ? engine::LightShadows::Soft : engine::LightShadows::None;
            });
    }
    if (skyboxMaterial) {
        engine::Ref<engine::Material> sky = skyboxMaterial;
        AddButton(
            "Skybox", [] { return static_cast<bool>(engine::RenderSettings::Get().skybox); },
            [sky](bool on) {
                engine::RenderSettings::Get().skybox = on ? sky : engine::Ref<engine::Material>();
            });
    }
    AddPostProcessingButtons();
    AddRendererFeatureButtons();
}

void PerfomanceTester::AddPostProcessingButtons() {
    engine::Ref<engine::PostProcessVolume> volume = postProcessingVolume;
    if (!volume) return;
    AddButton(
        "Post Processing", [volume] { return volume && volume->IsEnabled(); },
        [volume](bool on) {
            if (volume) volume->SetEnabled(on);
        });
    engine::Ref<engine::PostProcessProfile> profile = volume->profile;
    if (!profile) return;
    for (size_t i = 0; i < profile->effects.size(); ++i) {
        // Effects that are inactive at set-up get no button, so the tool cannot switch on
        // something the profile had left off.
        if (!profile->effects[i].active) continue;
        // By index, so a profile edited later never leaves a button pointing at a lost effect.
        auto effect = [profile, i]() -> engine::PostProcessEffect* {
            return profile && i < profile->effects.size() ? &profile->effects[i] : nullptr;
        };
        AddButton(
            EffectCaption(profile->effects[i].name),
            [effect] { return effect() != nullptr && effect()->active; },
            [effect](bool on) {
                if (engine::PostProcessEffect* e = effect()) e->active = on;
            });
    }
}

void PerfomanceTester::AddRendererFeatureButtons() {
    engine::Ref<engine::RenderPipelineAsset> data = forwardRendererData;
    if (!data || data->rendererFeatures.empty()) return;
    // The group counts as on while at least one feature is active. With a mixed set the first
    // click therefore switches them all off, and the next one switches them all on.
    AddButton(
        "Render Features",
        [data] {
            if (!data) return false;
            for (const engine::RendererFeature& feature : data->rendererFeatures)
                if (feature.isActive) return true;
            return false;
        },
        [data](bool on) {
            if (!data) return;
            for (engine::RendererFeature& feature : data->rendererFeatures)
                feature.SetActive(on);
        });
    for (size_t i = 0; i < data->rendererFeatures.size(); ++i) {
        // Looks the feature up by index at each call, as for the effects: a pointer into the
        // vector would dangle once the vector reallocates, and an index past the end gives null,
        // which reads as off.
        auto feature = [data, i]() -> engine::RendererFeature* {
            return data && i < data->rendererFeatures.size() ? &data->rendererFeatures[i] : nullptr;
        };
        AddButton(
            data->rendererFeatures[i].name, [feature] { return feature() != nullptr && feature()->isActive; },
            [feature](bool on) {
                if (engine::RendererFeature* f = feature()) f->SetActive(on);
            });
    }
}

void PerfomanceTester::OnResolutionValueChanged(float value) {
    // The cast drops the fraction, so the scale moves in tenths: a value of 5.7 becomes 5, then
    // 0.5, and a 1920x1080 start gives 960x540.
    const float scale = static_cast<float>(static_cast<int>(value)) / 10.0f;
    engine::Screen::SetResolution(static_cast<int>(scale * initialScreenResolution.x),
                                  static_cast<int>(scale * initialScreenResolution.y), true);
    if (resolutionText) resolutionText->SetText(fmt::format("Resolution: {}", scale));
}

}  // namespace Quenfel::DeveloperUtilities
