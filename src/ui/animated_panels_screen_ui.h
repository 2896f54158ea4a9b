// A fading screen whose panels pop in one after another when it is shown.
#pragma once

#include <vector>

#include "platform/routine/routine.h"
#include "ui/base_canvas_group_ui.h"
#include "ui/ui_element_appear_data.h"

namespace Quenfel::UI {

class AnimatedPanelsScreenUI : public BaseCanvasGroupUI {
public:
    void Reflect(engine::FieldVisitor& f) override;

    void Show() override;
    void Hide() override;
    void HideInstant() override;

    std::vector<UIElementAppearData> panels;

private:
    // The delays add up: panel k starts after the sum of the delays of panels 0..k, not after the tween
    // of the panel before it has ended.
    engine::Routine AppearRoutine();
    void KillElementsTweens();
    void ScalePanelsToZero();
};

// Common base of the win and lose screens; the in-level menu shows one of them when a level ends.
class BaseEndScreenUI : public AnimatedPanelsScreenUI {};

}  // namespace Quenfel::UI
