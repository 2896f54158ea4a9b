// A data file that holds one plain record (turret data, level looks, materials, quality presets).
// Loaded once per path by the asset database; components keep Ref<T> to it.
#pragma once

#include <string>

#include "platform/object.h"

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

}  // namespace engine
