/*
 * Raises a button's click event, unless the button is inactive, disabled or not interactable.
 */
#include "platform/ui/button.h"

#include "platform/object/component_registry.h"

namespace engine {

TG_REGISTER_COMPONENT(Button);

void Button::OnPointerClick(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Raise();
}

}  // namespace engine
