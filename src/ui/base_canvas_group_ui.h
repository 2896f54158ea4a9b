// A UI element that fades in and out as a whole through the canvas group on its own object.
#pragma once

#include "platform/ui/canvas_group.h"
#include "ui/base_ui_behaviour.h"

namespace Quenfel::UI {

class BaseCanvasGroupUI : public BaseUIBehaviour {
public:
    void Reflect(engine::FieldVisitor& f) override;
    // Takes the canvas group of the own object, as designers expect after every edit.
    void OnValidate() override;

    void Show() override;
    void Hide() override;

    engine::Ref<engine::CanvasGroup> canvasGroup;
    float fadeTime = 0.5f;  // seconds of game time

protected:
    void Init() override;
    // The canvas group, looked up on the own object when none was set; nullptr when there is none.
    engine::CanvasGroup* Group();
};

}  // namespace Quenfel::UI
