/*
 * Passes Play and Stop on to a list of hints, skipping empty entries, and switches the group's own
 * object as well.
 */
#include "ui/tutorial_item_group.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(TutorialItemGroup);

void TutorialItemGroup::Reflect(engine::FieldVisitor& f) {
    f.Field("items", items);
}

void TutorialItemGroup::Play() {
    // The group's own object first: its members usually sit below it.
    TutorialItem::Play();
    for (const auto& item : items) {
        // A group listed among its own items would otherwise call itself without end.
        if (TutorialItem* i = item.Get(); i != nullptr && i != this) i->Play();
    }
}

void TutorialItemGroup::Stop() {
    for (const auto& item : items) {
        if (TutorialItem* i = item.Get(); i != nullptr && i != this) i->Stop();
    }
    TutorialItem::Stop();
}

}  // namespace Quenfel::UI
