/*
 * Stores the entries in a vector, with one map from short name and one from type to an index into
 * it, so Find and NameOf need no search.
 */
#include "platform/component_registry.h"

#include <algorithm>

#include "platform/transform.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    // Built on first use, since registrars in other source files run during static initialisation,
    // in no fixed order between files.
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Add(const std::string& name, std::type_index type, Factory create) {
    // Qualified names in the macro ("Quenfel::UI::WinUI") register under their last part.
    std::string shortName = name;
    if (auto pos = shortName.rfind("::"); pos != std::string::npos) shortName = shortName.substr(pos + 2);
    // The first type to take a name keeps it; a later one enters neither map, so NameOf gives its
    // compiler name.
    if (byName.count(shortName) != 0) return;
    // This size is the index that push_back fills below, so both maps are written before it.
    byName[shortName] = entries.size();
    byType.emplace(type, entries.size());
    entries.push_back({shortName, type, std::move(create)});
}

const ComponentRegistry::Entry* ComponentRegistry::Find(const std::string& name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : &entries[it->second];
}

std::string ComponentRegistry::NameOf(const Component& c) const {
    auto it = byType.find(std::type_index(typeid(c)));
    if (it != byType.end()) return entries[it->second].name;
    return typeid(c).name();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
