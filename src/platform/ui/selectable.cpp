/*
 * Turns the interactable state and a count of presses into a tint, which RefreshTint recomputes
 * from scratch after each event here. Counting presses keeps the control pressed until the last
 * pointer lifts.
 */
#include "platform/ui/selectable.h"

#include "platform/object/scene_object.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && groupsAbove.AllowsInteraction(GetTransform());
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    RefreshTint();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    ++pressCount;
    RefreshTint();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // A release can follow a press that was refused or cleared by OnDisable, so the count must not
    // drop below zero.
    if (pressCount > 0) --pressCount;
    RefreshTint();
}

void Selectable::OnDisable() {
    pressCount = 0;
    RefreshTint();
}

void Selectable::RefreshTint() {
    Graphic* g = targetGraphic.Get();
    if (g == nullptr) return;
    Color c = colors.normalColor;
    // Disabled wins over pressed, even while a pointer is held.
    if (!IsInteractable())
        c = colors.disabledColor;
    else if (IsPressed())
        c = colors.pressedColor;
    g->SetTint(c * colors.colorMultiplier);
}

void Selectable::Reflect(FieldVisitor& f) {
    f.Field("interactable", interactable);
    f.Field("targetGraphic", targetGraphic);
    f.Field("colors", colors);
}

}  // namespace engine
