/*
 * Shows a number as a row of images by giving each one the filled or the empty sprite.
 */
#include "ui/stars_ui.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(StarsUI);

void StarsUI::Reflect(engine::FieldVisitor& f) {
    f.Field("stars", stars);
    f.Field("starIcon", starIcon);
    f.Field("starBackgroundIcon", starBackgroundIcon);
}

void StarsUI::SetCount(int count) {
    for (size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        // The comparison is signed: a count of -1 converted to size_t would be huge and fill every
        // star.
        const bool filled = static_cast<long long>(i) < count;
        stars[i]->SetSprite(filled ? starIcon.Get() : starBackgroundIcon.Get());
    }
}

}  // namespace Quenfel::UI
