// A light of the playfield: type, colour, intensity and shadow mode. The front-end lights the scene with
// the enabled lights of active objects.
#pragma once

#include "platform/object/component.h"
#include "platform/object/field_visitor.h"
#include "platform/object/math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
TG_ENUM_NAMES(LightType, "Directional", "Point", "Spot")
enum class LightShadows { None, Hard, Soft };
TG_ENUM_NAMES(LightShadows, "None", "Hard", "Soft")

class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;  // 0..1
    float range = 10;          // point and spot, world units
    float spotAngle = 30;      // spot, full cone in degrees

    void Reflect(FieldVisitor& f) override;
};

}  // namespace engine
