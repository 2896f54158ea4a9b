// Base of the game's managers: one registered instance per type, reached through T::Instance().
// Registration happens in the creation hook or lazily on the first access that finds a live, active one.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/type_name.h"
#include "platform/object/world.h"
#include "platform/storage/log.h"

template <typename T>
class SceneSingleton : public engine::Behaviour {
public:
    // The registered instance, or the first active one in the loaded scenes; nullptr (and an error line on
    // every such access) when there is none.
    static T* Instance() {
        T* found = InstanceIfAny();
        if (found == nullptr) engine::Log::Error(engine::TypeName<T>() + " SceneSingleton is null");
        return found;
    }

    // The same without the error line, for callers to whom "none yet" is an expected state (a key pressed
    // before the first level has loaded).
    static T* InstanceIfAny() {
        if (T* live = instance.Get()) return live;
        T* found = engine::Engine::Current().GetWorld().FindObjectOfType<T>();
        if (found != nullptr) instance = found;
        return found;
    }

    // The registered instance without a search or an error line: for per-frame checks that must also work
    // in a scene without this manager.
    static T* Registered() { return instance.Get(); }

    void Awake() override {
        if (!instance) instance = static_cast<T*>(this);
    }

private:
    // A destroyed instance reads as none, so a successor can take the slot.
    static inline engine::Ref<T> instance;
};
