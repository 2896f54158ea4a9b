// Component base of the playing field: caches the companions it looks up on its own scene object.
// Entries are weak: a companion destroyed on its own reads as none and is looked up again.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"

class ImprovedBehaviour : public engine::Behaviour {
public:
    // Cached after the first successful lookup; a failed lookup, or a cached companion since destroyed,
    // is asked again next time.
    template <typename T>
    T* GetComponent() {
        if (!cachedComponents) cachedComponents = std::make_unique<Cache>();
        const std::type_index key(typeid(T));
        if (auto it = cachedComponents->find(key); it != cachedComponents->end()) {
            if (engine::Component* live = it->second.Get()) return dynamic_cast<T*>(live);
            cachedComponents->erase(it);
        }
        T* found = GetSceneObject().GetComponent<T>();
        if (found != nullptr) cachedComponents->emplace(key, engine::Ref<engine::Component>(found));
        return found;
    }

private:
    using Cache = std::unordered_map<std::type_index, engine::Ref<engine::Component>>;
    std::unique_ptr<Cache> cachedComponents;
};
