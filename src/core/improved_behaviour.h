// Component base of the playing field: caches the companions it looks up on its own scene object.
// Entries are weak: a companion destroyed on its own reads as none and is looked up again.
#pragma once

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"

class ImprovedBehaviour : public engine::Behaviour {
public:
    // Cached after the first successful lookup; a failed lookup, or a cached companion since destroyed,
    // is asked again next time. A component asks for two or three types, so a short list beats a map.
    template <typename T>
    T* GetComponent() {
        if (!cachedComponents) cachedComponents = std::make_unique<Cache>();
        const std::type_index key(typeid(T));
        for (auto it = cachedComponents->begin(); it != cachedComponents->end(); ++it) {
            if (it->type != key) continue;
            if (it->life.Get() != nullptr) return static_cast<T*>(it->typed);
            cachedComponents->erase(it);
            break;
        }
        ++engineLookups;
        T* found = GetSceneObject().GetComponent<T>();
        if (found != nullptr)
            cachedComponents->push_back(Entry{key, engine::Ref<engine::Component>(found), found});
        return found;
    }

    // How often this component has had to ask its scene object, for checks of the cache.
    int EngineLookups() const { return engineLookups; }

private:
    // `typed` is the pointer as the engine handed it out for that type, so a hit needs no cast; `life`
    // says whether it still points at anything.
    struct Entry {
        std::type_index type;
        engine::Ref<engine::Component> life;
        void* typed;
    };
    using Cache = std::vector<Entry>;
    std::unique_ptr<Cache> cachedComponents;
    int engineLookups = 0;
};
