/*
 * Registers the label as a component and passes its fields by name to a visitor, after those of
 * Graphic.
 */
#include "platform/ui/text.h"

#include "platform/object/component_registry.h"

namespace engine {

TG_REGISTER_COMPONENT(Text);

void Text::Reflect(FieldVisitor& f) {
    Graphic::Reflect(f);
    f.Field("text", text);
    f.Field("fontSize", fontSize);
    f.Field("fontStyle", fontStyle);
    f.Field("alignment", alignment);
    f.Field("richText", richText);
}

}  // namespace engine
