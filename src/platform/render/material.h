// A material: colour, main texture and named float and colour properties ("_RampThreshold",
// "_EmissionColor"). Shared materials are data assets; a renderer owns the instance it hands out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/object/data_asset.h"
#include "platform/object/field_visitor.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/render/texture.h"

namespace engine {

class Material : public DataAsset {
public:
    Material() = default;
    explicit Material(std::string name) { SetName(std::move(name)); }
    // A copy with the same values, named "<name> (Instance)".
    Material(const Material& source, bool asInstance);

    const std::string& GetName() const override;

    Color color = Color::White();
    Ref<Texture> mainTexture;  // none draws untextured

    // Unset names read 0 and clear; HasProperty tells them apart.
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value);
    Color GetColor(const std::string& property) const;
    void SetColor(const std::string& property, const Color& value);
    bool HasProperty(const std::string& property) const;
    // Bumped on every change so the front-end re-uploads only what changed.
    unsigned Version() const { return version; }

    void Reflect(FieldVisitor& f) override;

private:
    struct FloatProperty {
        std::string name;
        float value = 0;
        void Reflect(FieldVisitor& f) {
            f.Field("name", name);
            f.Field("value", value);
        }
    };
    struct ColorProperty {
        std::string name;
        Color value = Color::Clear();
        void Reflect(FieldVisitor& f) {
            f.Field("name", name);
            f.Field("value", value);
        }
    };
    std::vector<FloatProperty> floats;
    std::vector<ColorProperty> colors;
    unsigned version = 1;
    // An instance's name, made once per shared material and shared by all its instances (an enemy's skin
    // is copied as it dies; its name is rarely read).
    std::shared_ptr<const std::string> instanceName;
    mutable std::shared_ptr<const std::string> nameForInstances;
};

}  // namespace engine
