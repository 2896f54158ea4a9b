// One level's look as a designer-made data asset: sky, sun, fog, water and the material shared by the
// level's scenery. A record only carries values; VisualSettingChanger applies it.
#pragma once

#include "platform/object/data_asset.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"

class LevelVisualSettings : public engine::DataAsset {
public:
    void Reflect(engine::FieldVisitor& f) override;

    engine::Ref<engine::Material> skyboxMaterial;  // none keeps the current sky
    engine::Color shadowColor{107 / 255.0f, 122 / 255.0f, 160 / 255.0f, 1};
    engine::Color lightColor = engine::Color::White();
    float lightIntensity = 1;
    bool enableFog = false;
    engine::Color fogColor{0.5f, 0.5f, 0.5f, 1};
    // Carried for the designer; the scene's own fog mode stays.
    engine::FogMode fogMode = engine::FogMode::Linear;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;
    float fogEndDistance = 200;
    engine::Ref<engine::Material> waterMaterial;    // none keeps the water's material
    engine::Ref<engine::Material> objectsMaterial;  // none hands nothing to the scenery
};
