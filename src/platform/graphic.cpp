/*
 * Works out a graphic's final colour from its own fields and the canvas groups around it, and
 * finds its canvas and rect through the object tree on each call.
 */
#include "platform/graphic.h"

#include "platform/canvas.h"
#include "platform/canvas_group.h"
#include "platform/rect_transform.h"
#include "platform/scene_object.h"

namespace engine {

Color Graphic::DrawnColor() const {
    Color c = color * tint;
    // Only the copy is faded: alpha 0.8 under an effective group alpha of 0.5 draws at 0.4.
    c.a *= CanvasGroup::EffectiveAlpha(GetTransform());
    return c;
}

Canvas* Graphic::GetCanvas() const {
    return GetComponentInParent<Canvas>();
}
RectTransform* Graphic::GetRectTransform() const {
    // Null when the object has a plain Transform.
    return dynamic_cast<RectTransform*>(&GetTransform());
}

void Graphic::Reflect(FieldVisitor& f) {
    f.Field("color", color);
    f.Field("raycastTarget", raycastTarget);
}

}  // namespace engine
