/*
 * Switches one content object on and off and raises the matching event after the switch. Start
 * merely subscribes; the set-up in Init waits for the game controller's event.
 */
#include "ui/base_ui_behaviour.h"

#include "core/game_c.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "utilities/extensions.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(BaseUIBehaviour);

void BaseUIBehaviour::Reflect(engine::FieldVisitor& f) {
    f.Field("hideOnInit", hideOnInit);
    f.Field("content", content);
}

void BaseUIBehaviour::Start() {
    if (GameC* game = GameC::Instance()) game->OnInitCompleted.Subscribe(this, &BaseUIBehaviour::Init);
}

void BaseUIBehaviour::Init() {
    // A virtual call, so a derived HideInstant runs here, and OnHide is raised although nothing
    // was shown before.
    if (hideOnInit) HideInstant();
}

void BaseUIBehaviour::Show() {
    if (content) Extensions::SetActive(content.Get());
    OnShow.Raise();
}

void BaseUIBehaviour::Hide() { HideInstant(); }

void BaseUIBehaviour::HideInstant() {
    if (content) Extensions::SetInactive(content.Get());
    OnHide.Raise();
}

}  // namespace Quenfel::UI
