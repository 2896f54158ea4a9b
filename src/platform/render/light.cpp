/*
 * Registers the light as a component and exposes its settings by name to field visitors; no
 * lighting is computed here.
 */
#include "platform/render/light.h"

#include "platform/object/component_registry.h"

namespace engine {

TG_REGISTER_COMPONENT(Light);

void Light::Reflect(FieldVisitor& f) {
    f.Field("type", type);
    f.Field("color", color);
    f.Field("intensity", intensity);
    f.Field("shadows", shadows);
    f.Field("shadowStrength", shadowStrength);
    f.Field("range", range);
    f.Field("spotAngle", spotAngle);
}

}  // namespace engine
