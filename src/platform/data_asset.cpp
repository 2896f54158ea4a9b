/*
 * Maps short names and dynamic types to entries in one vector, so that a file's type name leads to
 * a factory and an asset leads back to its name.
 */
#include "platform/data_asset.h"

#include <algorithm>

namespace engine {

DataAssetRegistry& DataAssetRegistry::Instance() {
    static DataAssetRegistry registry;
    return registry;
}

void DataAssetRegistry::Add(const std::string& name, std::type_index type, Factory create) {
    std::string shortName = name;
    // "A::B::C" has its last "::" at 4, so the name starts at 6 and is "C". Find does no such
    // cutting and needs the short name.
    if (auto pos = shortName.rfind("::"); pos != std::string::npos) shortName = shortName.substr(pos + 2);
    if (byName.count(shortName) != 0) return;
    byName[shortName] = entries.size();
    byType.emplace(type, entries.size());
    entries.push_back({shortName, type, std::move(create)});
}

const DataAssetRegistry::Entry* DataAssetRegistry::Find(const std::string& name) const {
    auto it = byName.find(name);
    // The pointer leads into the vector, so a later Add may invalidate it.
    return it == byName.end() ? nullptr : &entries[it->second];
}

std::string DataAssetRegistry::NameOf(const DataAsset& asset) const {
    auto it = byType.find(std::type_index(typeid(asset)));
    if (it != byType.end()) return entries[it->second].name;
    return typeid(asset).name();
}

std::vector<std::string> DataAssetRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    // Sorting makes the list independent of registration order, which can vary between builds.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
