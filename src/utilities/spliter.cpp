#include "utilities/spliter.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/transform.h"

TG_REGISTER_COMPONENT(Spliter);

void Spliter::Reflect(engine::FieldVisitor& f) {
    f.Field("textColor", textColor);
    f.Field("backgroundColor", backgroundColor);
    f.Field("textAlignment", textAlignment);
    f.Field("extend", extend);
}

void Spliter::Update() {
    engine::Transform& t = GetTransform();
    // Re-parenting shrinks the list being walked: take from the back until none is left.
    while (t.ChildCount() > 0) t.GetChild(t.ChildCount() - 1)->SetParent(t.Parent(), true);
}
