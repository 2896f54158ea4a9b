// A data file that holds one plain record (turret data, level looks, materials, quality presets).
// Loaded once per path by the asset database, which owns it; components keep Ref<T> to it.
// Types register from their .cpp with TG_REGISTER_ASSET(Type) so that files can name them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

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

// Every data-asset type the files may name ("type": "TurretData"), with a factory.
class DataAssetRegistry {
public:
    using Factory = std::function<std::unique_ptr<DataAsset>()>;
    struct Entry {
        std::string name;
        std::type_index type;
        Factory create;
    };

    static DataAssetRegistry& Instance();

    template <typename T>
    void Register(const std::string& name) {
        Add(name, std::type_index(typeid(T)), [] { return std::unique_ptr<DataAsset>(new T()); });
    }
    // Qualified names register under their last part; the first registration of a name wins.
    void Add(const std::string& name, std::type_index type, Factory create);
    // nullptr for unknown names.
    const Entry* Find(const std::string& name) const;
    // The registered name of the asset's dynamic type, else the compiler's name.
    std::string NameOf(const DataAsset& asset) const;
    std::vector<std::string> Names() const;

private:
    std::unordered_map<std::string, size_t> byName;
    std::unordered_map<std::type_index, size_t> byType;
    std::vector<Entry> entries;
};

namespace detail {
template <typename T>
struct DataAssetRegistrar {
    explicit DataAssetRegistrar(const char* name) { DataAssetRegistry::Instance().Register<T>(name); }
};
}  // namespace detail

}  // namespace engine

#define TG_ASSET_REGISTRAR_CONCAT2(a, b) a##b
#define TG_ASSET_REGISTRAR_CONCAT(a, b) TG_ASSET_REGISTRAR_CONCAT2(a, b)
#define TG_REGISTER_ASSET_AS(Type, Name)                                                                 \
    static const ::engine::detail::DataAssetRegistrar<Type> TG_ASSET_REGISTRAR_CONCAT(tgAssetRegistrar_, \
                                                                                      __LINE__)(Name)
#define TG_REGISTER_ASSET(Type) TG_REGISTER_ASSET_AS(Type, #Type)
