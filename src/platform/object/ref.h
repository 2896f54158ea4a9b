// Weak handle to an engine object or component: reads as none once its target is destroyed.
// The only way game code keeps a reference to something the engine owns.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/object/object.h"

namespace engine {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* p = nullptr) {
        ptr = p;
        life.reset();
        if (p == nullptr) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            life = static_cast<const Object*>(p)->GetLiveness();
        } else {
            // Interfaces implemented by components: find the object behind them.
            auto* o = dynamic_cast<const Object*>(p);
            if (o != nullptr) life = o->GetLiveness();
            else ptr = nullptr;
        }
    }

    // The target, or nullptr when none was set or it has been destroyed.
    T* Get() const { return (life && life->target) ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Set once but destroyed since: differs from never set.
    bool WasDestroyed() const { return life && !life->target; }

    template <typename U>
    bool operator==(const Ref<U>& o) const {
        return Get() == o.Get();
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    std::shared_ptr<Liveness> life;
    T* ptr = nullptr;
};

template <typename T>
Ref(T*) -> Ref<T>;

}  // namespace engine
