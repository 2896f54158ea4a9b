// A UI button: a press and release on it while it is interactable is a click, which calls its listeners in
// the order they were added.
#pragma once

#include "platform/object/event.h"
#include "platform/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
