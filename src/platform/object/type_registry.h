// Types the data files may name, registered once by name with a factory: one registry per base type
// (components, data assets). Types register from their .cpp through the macros of their base's header.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/object/type_memo.h"

namespace engine {

template <typename Base>
class TypeRegistry {
public:
    using Factory = std::function<std::unique_ptr<Base>()>;
    struct Entry {
        std::string name;
        std::type_index type;
        Factory create;
    };

    static TypeRegistry& Instance() {
        static TypeRegistry registry;
        return registry;
    }

    template <typename T>
    void Register(const std::string& name) {
        Add(name, std::type_index(typeid(T)), [] { return std::unique_ptr<Base>(new T()); });
    }
    // Qualified names ("Quenfel::UI::WinUI") register under their last part; the first registration of a
    // name wins.
    void Add(const std::string& name, std::type_index type, Factory create) {
        std::string shortName = name;
        if (auto pos = shortName.rfind("::"); pos != std::string::npos) shortName = shortName.substr(pos + 2);
        if (byName.count(shortName) != 0) return;
        byName[shortName] = entries.size();
        byType.emplace(type, entries.size());
        entries.push_back({shortName, type, std::move(create)});
    }
    // nullptr for unknown names.
    const Entry* Find(const std::string& name) const {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : &entries[it->second];
    }
    // The entry of the object's dynamic type; nullptr when it was never registered.
    const Entry* EntryOf(const Base& object) const {
        const std::type_info& type = typeid(object);
        if (const size_t* known = byAddress.Find(type)) return &entries[*known];
        auto it = byType.find(std::type_index(type));
        if (it == byType.end()) return nullptr;  // not remembered: the type may register later
        byAddress.Remember(type, it->second);
        return &entries[it->second];
    }
    // The registered name of the object's dynamic type, else the compiler's name.
    std::string NameOf(const Base& object) const {
        const Entry* e = EntryOf(object);
        return e != nullptr ? e->name : typeid(object).name();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : entries) names.push_back(e.name);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::unordered_map<std::string, size_t> byName;
    std::unordered_map<std::type_index, size_t> byType;
    // EntryOf runs for every copied component; entries are only ever added, so an index found stays right.
    mutable TypeMemo<size_t> byAddress;
    std::vector<Entry> entries;
};

namespace detail {
template <typename Base, typename T>
struct TypeRegistrar {
    explicit TypeRegistrar(const char* name) { TypeRegistry<Base>::Instance().template Register<T>(name); }
};
}  // namespace detail

}  // namespace engine

#define TG_REGISTRAR_CONCAT2(a, b) a##b
#define TG_REGISTRAR_CONCAT(a, b) TG_REGISTRAR_CONCAT2(a, b)
#define TG_REGISTER_TYPE_AS(Base, Type, Name) \
    static const ::engine::detail::TypeRegistrar<Base, Type> TG_REGISTRAR_CONCAT(tgRegistrar_, __LINE__)(Name)
