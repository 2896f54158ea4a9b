/*
 * Works out a graphic's drawn colour, canvas and rectangle afresh on each call, keeping no cached
 * copy.
 */
#include "platform/ui/graphic.h"

#include "platform/object/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace engine {

Color Graphic::DrawnColor() const {
    Color c = color * tint;
    // Groups change only the opacity: alpha 0.5 with a white tint under a 0.5 group draws at 0.25.
    c.a *= CanvasGroup::EffectiveAlpha(GetTransform());
    return c;
}

Canvas* Graphic::GetCanvas() const {
    return GetComponentInParent<Canvas>();
}
RectTransform* Graphic::GetRectTransform() const {
    return SceneObject::As<RectTransform>(&GetTransform());
}

void Graphic::Reflect(FieldVisitor& f) {
    f.Field("color", color);
    f.Field("raycastTarget", raycastTarget);
}

}  // namespace engine
