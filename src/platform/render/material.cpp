#include "platform/render/material.h"

#include "platform/object/data_asset.h"

#include <algorithm>

namespace engine {

TG_REGISTER_ASSET(Material);

Material::Material(const Material& source, bool asInstance)
    : color(source.color), mainTexture(source.mainTexture), floats(source.floats), colors(source.colors) {
    SetName(asInstance ? source.GetName() + " (Instance)" : source.GetName());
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
    ++version;
}

}  // namespace engine
