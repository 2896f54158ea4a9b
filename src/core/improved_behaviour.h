// Component base of the playing field: looks up the companions on its own scene object.
// A companion destroyed on its own reads as none, and one added later is found.
#pragma once

#include "platform/object/component.h"
#include "platform/object/scene_object.h"

class ImprovedBehaviour : public engine::Behaviour {
public:
    // The engine's lookup by type id is a short walk over a few components, cheaper than any cache in
    // front of it (and it allocates nothing, where a cache made its table on the first call).
    template <typename T>
    T* GetComponent() const {
        return GetSceneObject().GetComponent<T>();
    }
};
