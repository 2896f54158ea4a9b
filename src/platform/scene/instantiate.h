// Copies of scene objects: Instantiate clones a template or a live object with all its children. References
// inside the copied tree point into the copy; references outside it stay as they are.
#pragma once

#include <string>

#include <type_traits>

#include "platform/object/component.h"
#include "platform/object/math.h"
#include "platform/scene/load_error.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;

// The copy is made whole first; its creation and enable hooks have run when this returns (when the copy is
// active). It goes under `parent` (keeping the original's local pose), else into the active scene at top
// level. A template from the asset database yields an active copy when its file said active. The root's name
// gets "(Clone)". nullptr (and one logged error) when the original is none or destroyed.
SceneObject* Instantiate(const SceneObject* original, Transform* parent = nullptr);
// Same, then the copy's world pose is set to `position` and `rotation`.
SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);
// Copies the component's whole object and returns the matching component of the copy.
template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, Transform* parent = nullptr);

// The copy without hooks, for callers that hold a deferred batch themselves (loading prefab instances).
// `scene` nullptr: the parent's scene, else the active one. `rootName`: the copy's root is named so instead.
SceneObject* CloneTree(const SceneObject& original, Transform* parent, Scene* scene, LoadError& err,
                       const std::string* rootName = nullptr);

namespace detail {
// The component of `copy` at the place `original` holds in its own tree.
Component* MatchingComponent(const Component& original, SceneObject& copy);
SceneObject& OwnerOf(const Component& c);
}  // namespace detail

template <typename T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T* original, Transform* parent) {
    if (original == nullptr) return nullptr;
    SceneObject* copy = Instantiate(&detail::OwnerOf(*original), parent);
    if (copy == nullptr) return nullptr;
    return dynamic_cast<T*>(detail::MatchingComponent(*original, *copy));
}

}  // namespace engine
