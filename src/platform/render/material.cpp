/*
 * Stores a material's named values in small lists searched from the front, with the main colour
 * kept apart under two names. Setters overwrite a match or append, and raise the version even when
 * the value is unchanged. Instances copy the values but share one name string, cached on their
 * source.
 */
#include "platform/render/material.h"

#include "platform/object/data_asset.h"

#include <algorithm>
#include <string_view>

namespace engine {

TG_REGISTER_ASSET(Material);

namespace {
constexpr std::string_view kInstanceSuffix = " (Instance)";
}

Material::Material(const Material& source, bool asInstance)
    : color(source.color), mainTexture(source.mainTexture), floats(source.floats), colors(source.colors) {
    if (!asInstance) {
        SetName(source.GetName());
        return;
    }
    const std::string& base = source.GetName();
    // The cached name is reused only while it is still the source's name plus the suffix: "Skin"
    // needs 4 + 11 characters starting with "Skin". After a rename a new string is made, and
    // earlier instances keep theirs.
    if (!source.nameForInstances || source.nameForInstances->compare(0, base.size(), base) != 0 ||
        source.nameForInstances->size() != base.size() + kInstanceSuffix.size())
        source.nameForInstances = std::make_shared<const std::string>(base + std::string(kInstanceSuffix));
    instanceName = source.nameForInstances;
}

const std::string& Material::GetName() const {
    const std::string& own = DataAsset::GetName();
    // A name set on the instance itself wins over the shared one.
    return own.empty() && instanceName ? *instanceName : own;
}

float Material::GetFloat(const std::string& property) const {
    for (const auto& p : floats) {
        if (p.name == property) return p.value;
    }
    return 0;
}

void Material::SetFloat(const std::string& property, float value) {
    ++version;
    for (auto& p : floats) {
        if (p.name == property) {
            p.value = value;
            return;
        }
    }
    floats.push_back({property, value});
}

Color Material::GetColor(const std::string& property) const {
    // Both names mean the color field, so neither is looked up in the list.
    if (property == "_Color" || property == "_BaseColor") return color;
    for (const auto& p : colors) {
        if (p.name == property) return p.value;
    }
    return Color::Clear();
}

void Material::SetColor(const std::string& property, const Color& value) {
    ++version;
    if (property == "_Color" || property == "_BaseColor") {
        color = value;
        return;
    }
    for (auto& p : colors) {
        if (p.name == property) {
            p.value = value;
            return;
        }
    }
    colors.push_back({property, value});
}

bool Material::HasProperty(const std::string& property) const {
    if (property == "_Color" || property == "_BaseColor") return true;
    return std::any_of(floats.begin(), floats.end(), [&](const auto& p) { return p.name == property; }) ||
           std::any_of(colors.begin(), colors.end(), [&](const auto& p) { return p.name == property; });
}

void Material::Reflect(FieldVisitor& f) {
    f.Field("color", color);
    f.Field("mainTexture", mainTexture);
    f.Field("floats", floats);
    f.Field("colors", colors);
    // The visitor may have written to the fields, so they count as changed.
    ++version;
}

}  // namespace engine
