// Base of the UI controls (button, slider, input field): the interactable switch, which canvas groups can
// override, and the colour tint of the target graphic for normal, pressed and disabled.
#pragma once

#include "platform/object/field_visitor.h"
#include "platform/object/ref.h"
#include "platform/ui/canvas_group_chain.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_event_data.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1;
    void Reflect(FieldVisitor& f) {
        f.Field("normalColor", normalColor);
        f.Field("pressedColor", pressedColor);
        f.Field("disabledColor", disabledColor);
        f.Field("colorMultiplier", colorMultiplier);
    }
};

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    Ref<Graphic> targetGraphic;  // none: the graphic on this object, if any
    ColorBlock colors;

    bool Interactable() const { return interactable; }
    void SetInteractable(bool on) {
        interactable = on;
        RefreshTint();
    }
    // Interactable and no canvas group above forbids it.
    bool IsInteractable() const;
    // Held down by a pointer that pressed it.
    bool IsPressed() const { return pressCount > 0; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void Awake() override;
    void OnDisable() override;
    // Keeps the tint in step with canvas groups that change above.
    void LateUpdate() override { RefreshTint(); }
    void Reflect(FieldVisitor& f) override;

protected:
    void RefreshTint();

private:
    bool interactable = true;
    int pressCount = 0;
    // Asked every frame by the tint; kept here so the groups above are not looked for each time.
    mutable CanvasGroupChain groupsAbove;
};

}  // namespace engine
