// Base of everything a canvas draws (images, text): colour, touch receiving, and the colour the front-end
// finally draws (colour times the selectable's tint times the canvas groups' alpha).
#pragma once

#include "platform/object/component.h"
#include "platform/object/field_visitor.h"
#include "platform/object/math.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // receives touches (and so hides what lies beneath)

    Color GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
    // Multiplier set by a selectable's transition; not saved.
    Color Tint() const { return tint; }
    void SetTint(const Color& c) { tint = c; }
    Color DrawnColor() const;
    // Nearest canvas at or above; nullptr outside any canvas.
    Canvas* GetCanvas() const;
    // nullptr when the object has a plain transform.
    RectTransform* GetRectTransform() const;

    void Reflect(FieldVisitor& f) override;

private:
    Color tint = Color::White();
};

}  // namespace engine
