/*
 * Brings the panels in one by one on top of the base class's fade. Showing starts a routine that
 * kills running scale tweens, sets the panels to zero, then waits out each delay and starts that
 * panel's tween. Both ways of hiding kill the tweens first, but only the instant one resets the
 * scales, so a fading screen keeps its panels at the size they had reached.
 */
#include "ui/animated_panels_screen_ui.h"

#include "platform/object/component_registry.h"
#include "platform/tween/tween.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(AnimatedPanelsScreenUI);

void AnimatedPanelsScreenUI::Reflect(engine::FieldVisitor& f) {
    BaseCanvasGroupUI::Reflect(f);
    f.Field("panels", panels);
}

void AnimatedPanelsScreenUI::Show() {
    BaseCanvasGroupUI::Show();
    engine::StartRoutine(*this, AppearRoutine());
}

void AnimatedPanelsScreenUI::Hide() {
    KillElementsTweens();
    BaseCanvasGroupUI::Hide();
}

void AnimatedPanelsScreenUI::HideInstant() {
    KillElementsTweens();
    BaseCanvasGroupUI::HideInstant();
    ScalePanelsToZero();
}

engine::Routine AnimatedPanelsScreenUI::AppearRoutine() {
    KillElementsTweens();
    ScalePanelsToZero();
    // By index: the list may be edited while the routine waits.
    for (size_t i = 0; i < panels.size(); ++i) {
        // The delay is waited before the element is looked at, so an entry without an element
        // still holds back the ones after it.
        co_await engine::WaitForSecondsRealtime(panels[i].appearElementDelay);
        // The list may have shrunk during the wait. The reference below is taken after it, so none
        // is held across a suspension.
        if (i >= panels.size()) break;
        const UIElementAppearData& panel = panels[i];
        engine::Transform* element = panel.elementTransform.Get();
        if (element == nullptr) continue;
        element->SetLocalScale(engine::Vector3{panel.startValue});
        engine::Tween::Scale(*element, panel.endValue, panel.appearElementTime).SetEase(panel.appearElementEase);
    }
}

void AnimatedPanelsScreenUI::KillElementsTweens() {
    for (const UIElementAppearData& panel : panels) {
        if (panel.elementTransform) engine::Tween::Kill(panel.elementTransform.Get());
    }
}

void AnimatedPanelsScreenUI::ScalePanelsToZero() {
    for (const UIElementAppearData& panel : panels) {
        if (panel.elementTransform) panel.elementTransform->SetLocalScale(engine::Vector3{0});
    }
}

}  // namespace Quenfel::UI
