// A data file that holds one plain record (turret data, level looks, materials, quality presets).
// Loaded once per path by the asset database, which owns it; components keep Ref<T> to it.
// Types register from their .cpp with TG_REGISTER_ASSET(Type) so that files can name them.
#pragma once

#include <string>

#include "platform/object/object.h"
#include "platform/object/type_registry.h"

namespace engine {

class FieldVisitor;

class DataAsset : public Object {
public:
    const std::string& GetName() const override { return name; }
    void SetName(std::string n) { name = std::move(n); }
    // Path under the assets folder it was loaded from; empty for assets made in code.
    const std::string& AssetPath() const { return path; }
    void SetAssetPath(std::string p) { path = std::move(p); }
    virtual void Reflect(FieldVisitor& fields) {}

private:
    std::string name;
    std::string path;
};

// Every data-asset type the files may name ("type": "TurretData").
using DataAssetRegistry = TypeRegistry<DataAsset>;

}  // namespace engine

#define TG_REGISTER_ASSET_AS(Type, Name) TG_REGISTER_TYPE_AS(::engine::DataAsset, Type, Name)
#define TG_REGISTER_ASSET(Type) TG_REGISTER_ASSET_AS(Type, #Type)
