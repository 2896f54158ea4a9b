// Scene-wide look: sky material, fog, ambient and subtractive shadow colour. One per engine, owned by the
// render world; level looks write it, the front-end reads it.
#pragma once

#include "platform/object/field_visitor.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/render/material.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };
TG_ENUM_NAMES(FogMode, "Linear", "Exponential", "ExponentialSquared")

class RenderSettings {
public:
    // The current engine's settings.
    static RenderSettings& Get();

    Ref<Material> skybox;  // none draws the camera's background colour
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 300;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1};
    Color subtractiveShadowColor{0.42f, 0.478f, 0.627f, 1};

    // How much fog a point `distance` units from the eye gets: 0 none, 1 full fog colour.
    float FogFactor(float distance) const;

    void Reflect(FieldVisitor& f);
};

}  // namespace engine
