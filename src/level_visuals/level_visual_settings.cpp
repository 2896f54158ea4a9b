/*
 * Registers LevelVisualSettings as an asset type and passes its fields, each under a text key
 * equal to its member name, to whichever visitor calls Reflect; a field without a line there stays
 * out of a visitor's reach.
 */
#include "level_visuals/level_visual_settings.h"

#include "platform/object/field_visitor.h"

TG_REGISTER_ASSET(LevelVisualSettings);

void LevelVisualSettings::Reflect(engine::FieldVisitor& f) {
    f.Field("skyboxMaterial", skyboxMaterial);
    f.Field("shadowColor", shadowColor);
    f.Field("lightColor", lightColor);
    f.Field("lightIntensity", lightIntensity);
    f.Field("enableFog", enableFog);
    f.Field("fogColor", fogColor);
    f.Field("fogMode", fogMode);
    f.Field("fogDensity", fogDensity);
    f.Field("fogStartDistance", fogStartDistance);
    f.Field("fogEndDistance", fogEndDistance);
    f.Field("waterMaterial", waterMaterial);
    f.Field("objectsMaterial", objectsMaterial);
}
