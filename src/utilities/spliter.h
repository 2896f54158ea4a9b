// A separator between groups of objects in the designers' scene hierarchy. It never holds children: any
// child given to it moves up to its parent level on the next frame. Its colours and alignment are for the
// hierarchy view that draws it.
#pragma once

#include "platform/object/component.h"
#include "platform/object/math.h"
#include "platform/ui/text.h"

class Spliter : public engine::Behaviour {
public:
    void Update() override;
    void Reflect(engine::FieldVisitor& f) override;

    const engine::Color& TextColor() const { return textColor; }
    const engine::Color& BackgroundColor() const { return backgroundColor; }
    engine::TextAnchor TextAlignment() const { return textAlignment; }
    bool Extend() const { return extend; }

private:
    engine::Color textColor{1, 1, 1, 1};
    engine::Color backgroundColor{0, 0, 0, 1};
    engine::TextAnchor textAlignment = engine::TextAnchor::MiddleCenter;
    bool extend = false;
};
