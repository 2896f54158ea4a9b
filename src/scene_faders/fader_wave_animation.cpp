/*
 * Builds a set of horizontally filled image bands and covers or clears the screen by changing
 * their fill amounts together. Awake generates the bands; Show and Hide start the same routine
 * with target 1 or 0, which launches the tweens, waits out their duration and then calls back. The
 * immediate operations share a setter that first stops that routine and its tweens, then writes
 * the final amounts.
 */
#include "scene_faders/fader_wave_animation.h"

#include <cmath>

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/scene/instantiate.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_ui.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"

namespace Quenfel::SceneFaders {

TG_REGISTER_COMPONENT(FaderWaveAnimation);

void FaderWaveAnimation::Reflect(engine::FieldVisitor& f) {
    f.Field("waveTemplates", waveTemplates);
    f.Field("waveParrent", waveParrent);
    f.Field("animationTime", animationTime);
    f.Field("waveCount", waveCount);
    f.Field("loadingText", loadingText);
}

void FaderWaveAnimation::Awake() {
    Generate();
}

void FaderWaveAnimation::Generate() {
    parts.clear();
    // The negated comparison also catches a NaN count, which would otherwise reach the conversion
    // to int.
    if (!(waveCount > 0) || !waveParrent || waveTemplates.empty()) return;
    // A designer's count far beyond any screen is cut to what a screen could show, not allocated.
    const int count = static_cast<int>(std::ceil(std::min(waveCount, 4096.0f)));
    size_t index = 0;
    for (int i = 0; i < count; ++i) {
        // An empty template slot still uses up its turn, so fewer bands than the count may be
        // made.
        if (const engine::Image* source = waveTemplates[index].Get()) {
            engine::Image* band = engine::Instantiate(source, &waveParrent->GetTransform());
            band->type = engine::ImageType::Filled;
            band->fillMethod = engine::FillMethod::Horizontal;
            // The side follows the template's index: template 0 gives 1, template 1 gives 0.
            band->fillOrigin = index % 2 == 0 ? 1 : 0;  // right, left
            parts.emplace_back(band);
        }
        index = (index + 1) % waveTemplates.size();
    }
}

void FaderWaveAnimation::Show(Action callback) {
    // Ends a fill still waiting, so the callback of an interrupted hide does not arrive during
    // this show.
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, Fill(1, std::move(callback)));
}

void FaderWaveAnimation::Hide(Action callback) {
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, Fill(0, std::move(callback)));
}

engine::Routine FaderWaveAnimation::Fill(float target, Action callback) {
    for (const auto& part : parts) {
        if (engine::Image* band = part.Get())
            engine::TweenUI::FillAmount(*band, target, animationTime).SetEase(engine::Ease::Linear);
    }
    if (loadingText) engine::TweenUI::Fade(*loadingText, target, animationTime);
    // Waits on the clock rather than on the tweens, so the callback comes even when no band was
    // generated.
    co_await engine::WaitForSeconds(animationTime);
    if (callback) callback();
}

void FaderWaveAnimation::SetAll(float amount) {
    // The stopped routine never reaches its callback, so an interrupted show or hide reports
    // nothing.
    engine::StopAllRoutines(*this);
    // Killing first makes the change stick over the fills an interrupted show or hide started.
    for (const auto& part : parts) {
        if (engine::Image* band = part.Get()) {
            engine::Tween::Kill(band);
            band->SetFillAmount(amount);
        }
    }
    if (loadingText) {
        engine::Tween::Kill(loadingText.Get());
        loadingText->SetAlpha(amount);
    }
}

void FaderWaveAnimation::ShowImmediately() {
    GetSceneObject().SetActive(true);
    SetAll(1);
}

void FaderWaveAnimation::HideImmediately() {
    // Empties the bands and the label but leaves the object active.
    SetAll(0);
}

}  // namespace Quenfel::SceneFaders
