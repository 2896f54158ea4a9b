// Component base of the playing field: caches the companions it looks up on its own scene object.
// Entries are weak: a companion destroyed on its own reads as none and is looked up again.
#pragma once

#include <array>
#include <cstddef>
#include <typeinfo>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"

class ImprovedBehaviour : public engine::Behaviour {
public:
    // Cached after the first successful lookup; a failed lookup, or a cached companion since destroyed,
    // is asked again next time. A component asks for two or three types, so a short list inside the
    // component (nothing allocated, even for a companion first looked up in play) beats a map; a fifth type
    // takes the place of the oldest.
    template <typename T>
    T* GetComponent() {
        for (size_t i = 0; i < cachedCount; ++i) {
            Entry& e = cached[i];
            if (*e.type != typeid(T)) continue;
            if (e.life.Get() != nullptr) return static_cast<T*>(e.typed);
            Forget(i);
            break;
        }
        ++engineLookups;
        T* found = GetSceneObject().GetComponent<T>();
        if (found != nullptr) Remember(typeid(T), found, found);
        return found;
    }

    // How often this component has had to ask its scene object, for checks of the cache.
    int EngineLookups() const { return engineLookups; }

private:
    // `typed` is the pointer as the engine handed it out for that type, so a hit needs no cast; `life`
    // says whether it still points at anything.
    struct Entry {
        const std::type_info* type = nullptr;
        engine::Ref<engine::Component> life;
        void* typed = nullptr;
    };
    static constexpr size_t kCached = 4;

    void Forget(size_t i) {
        for (; i + 1 < cachedCount; ++i) cached[i] = std::move(cached[i + 1]);
        cached[--cachedCount] = Entry{};
    }
    void Remember(const std::type_info& type, engine::Component* component, void* typed) {
        if (cachedCount == kCached) Forget(0);
        cached[cachedCount++] = Entry{&type, engine::Ref<engine::Component>(component), typed};
    }

    std::array<Entry, kCached> cached;
    size_t cachedCount = 0;
    int engineLookups = 0;
};
