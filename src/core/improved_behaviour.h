// Component base of the playing field: caches the companions it looks up on its own scene object.
// Entries are never re-checked: companions live and die with the same object.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/object/component.h"
#include "platform/object/scene_object.h"

class ImprovedBehaviour : public engine::Behaviour {
public:
    // Cached after the first successful lookup; a failed lookup is asked again next time.
    template <typename T>
    T* GetComponent() {
        if (!cachedComponents) cachedComponents = std::make_unique<Cache>();
        auto it = cachedComponents->find(std::type_index(typeid(T)));
        if (it != cachedComponents->end()) return dynamic_cast<T*>(it->second);
        T* found = GetSceneObject().GetComponent<T>();
        if (found != nullptr) cachedComponents->emplace(std::type_index(typeid(T)), found);
        return found;
    }

private:
    using Cache = std::unordered_map<std::type_index, engine::Component*>;
    std::unique_ptr<Cache> cachedComponents;
};
