/*
 * Works out fog by distance for three fog curves, and reaches the settings through the current
 * engine's render world.
 */
#include "platform/render/render_settings.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/render/render_world.h"

namespace engine {

RenderSettings& RenderSettings::Get() {
    return Engine::Current().Render().Settings();
}

float RenderSettings::FogFactor(float distance) const {
    if (!fog) return 0;
    distance = std::max(0.0f, distance);
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            // An empty or reversed span would divide by zero or turn the ramp round, so fog
            // becomes a step at the end distance.
            if (span <= 0) return distance >= fogEndDistance ? 1.0f : 0.0f;
            // With start 0 and end 300, a distance of 75 gives 0.25.
            return math::Clamp01((distance - fogStartDistance) / span);
        }
        case FogMode::Exponential:
            return 1 - std::exp(-fogDensity * distance);
        case FogMode::ExponentialSquared: {
            // Density 0.01 at distance 100 gives k = 1 and fog of about 0.63; at 50, k = 0.5 and
            // about 0.22.
            const float k = fogDensity * distance;
            return 1 - std::exp(-k * k);
        }
    }
    return 0;
}

void RenderSettings::Reflect(FieldVisitor& f) {
    f.Field("skybox", skybox);
    f.Field("fog", fog);
    f.Field("fogColor", fogColor);
    f.Field("fogMode", fogMode);
    f.Field("fogDensity", fogDensity);
    f.Field("fogStartDistance", fogStartDistance);
    f.Field("fogEndDistance", fogEndDistance);
    f.Field("ambientLight", ambientLight);
    f.Field("subtractiveShadowColor", subtractiveShadowColor);
}

}  // namespace engine
