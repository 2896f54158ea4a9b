// Every component type the data files may name, registered once by name with a factory.
// Types register themselves from their .cpp with TG_REGISTER_COMPONENT(Type).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/type_name.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    struct Entry {
        std::string name;
        std::type_index type;
        Factory create;
    };

    static ComponentRegistry& Instance();

    template <typename T>
    void Register(const std::string& name) {
        Add(name, std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(new T()); });
    }
    void Add(const std::string& name, std::type_index type, Factory create);
    // nullptr for unknown names.
    const Entry* Find(const std::string& name) const;
    // The registered name of the component's dynamic type, else the compiler's name.
    std::string NameOf(const Component& c) const;
    std::vector<std::string> Names() const;

private:
    std::unordered_map<std::string, size_t> byName;
    std::unordered_map<std::type_index, size_t> byType;
    std::vector<Entry> entries;
};

namespace detail {
template <typename T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(const char* name) { ComponentRegistry::Instance().Register<T>(name); }
};
}  // namespace detail

}  // namespace engine

#define TG_REGISTRAR_CONCAT2(a, b) a##b
#define TG_REGISTRAR_CONCAT(a, b) TG_REGISTRAR_CONCAT2(a, b)
// Registers `Type` under its unqualified name (the name data files use).
#define TG_REGISTER_COMPONENT_AS(Type, Name)                                                  \
    static const ::engine::detail::ComponentRegistrar<Type> TG_REGISTRAR_CONCAT(tgRegistrar_, \
                                                                                __LINE__)(Name)
#define TG_REGISTER_COMPONENT(Type) TG_REGISTER_COMPONENT_AS(Type, #Type)
