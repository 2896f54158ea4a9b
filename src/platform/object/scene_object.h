// A named object in a scene: tag, layer, active flag, one Transform and its components (which it owns).
// Created through SceneObject::Create or by instantiating a template; the World owns every scene object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/object/block_pool.h"
#include "platform/object/component.h"
#include "platform/object/component_types.h"
#include "platform/object/transform.h"

namespace engine {

class Scene;
class World;

class SceneObject : public Object {
public:
    // A new active object in the active scene, under `parent` if given (then in the parent's scene).
    static SceneObject* Create(const std::string& name = "New Object", Transform* parent = nullptr);
    // Same with a Transform subclass in place of the plain one (RectTransform for UI).
    template <typename TransformType>
    static SceneObject* CreateWith(const std::string& name, Transform* parent = nullptr) {
        return CreateWithTransform(name, std::make_unique<TransformType>(), parent);
    }
    static SceneObject* CreateWithTransform(const std::string& name, std::unique_ptr<Transform> transform,
                                            Transform* parent);

    ~SceneObject() override;

    const std::string& GetName() const override { return name; }
    void SetName(std::string n) { name = std::move(n); }
    const std::string& GetTag() const { return tag; }
    void SetTag(std::string t) { tag = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag == t; }
    int GetLayer() const { return layer; }
    void SetLayer(int l) {
        if (layer == l) return;
        layer = l;
        ++layerOrComponentChanges;
    }
    Transform& GetTransform() const { return *transform; }
    Scene* GetScene() const { return scene; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy && !IsDestroyed(); }
    // Switching off runs disable hooks down the tree and ends routines hosted there; on again runs enable
    // hooks (and creation hooks of components that never had them).
    void SetActive(bool value);

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Takes ownership of a component made elsewhere (data loading, cloning).
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    // First live component of type T (or derived), or nullptr.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components) {
            if (auto* t = As<T>(c.get()); t != nullptr && !c->IsDestroyed()) return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components) {
            if (auto* t = As<T>(c.get()); t != nullptr && !c->IsDestroyed()) out.push_back(t);
        }
    }
    // `c` as a T when it is one, by the type tables: component types by their ids, interfaces by where
    // their part lies in the concrete type.
    template <typename T>
    static T* As(Component* c) {
        if (c == nullptr) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>) {
            return ComponentTypes::Is<T>(*c, c->typeSlot) ? static_cast<T*>(c) : nullptr;
        } else {
            return ComponentTypes::Cast<T>(*c, c->typeSlot);
        }
    }
    template <typename T>
    static const T* As(const Component* c) {
        return As<const T>(const_cast<Component*>(c));
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Depth-first from this object; inactive objects are skipped unless asked for.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform->Children()) {
            if (auto* t = child->GetSceneObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        GetComponents(out);
        for (Transform* child : transform->Children()) {
            child->GetSceneObject().GetComponentsInChildren<T>(out, includeInactive);
        }
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object, then its parents.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform; t != nullptr; t = t->Parent()) {
            if (auto* c = t->GetSceneObject().GetComponent<T>()) return c;
        }
        return nullptr;
    }
    // Kept in pooled room: an object's few entries come and go with it, by the hundred in play.
    using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;
    const ComponentList& Components() const { return components; }
    // Changes whenever the component list gains or loses an entry (caches of "my components" check it).
    unsigned ComponentsVersion() const { return componentsVersion; }
    // Bumped whenever any object's layer or component list changes: caches skip re-reading when it has not.
    static uint64_t LayerOrComponentChanges() { return layerOrComponentChanges; }
    // Bumped whenever an object is switched on or off, re-parented or destroyed, or a behaviour enabled or
    // disabled: the UI layout skips its work when neither this, the component list nor any pose changed.
    static uint64_t ActivityChanges() { return activityChanges; }

private:
    friend class World;
    friend class Transform;
    friend class SceneManager;
    SceneObject(std::string name, std::unique_ptr<Transform> transform, size_t componentRoom = 1);
    void SetSceneInTree(Scene* s);
    Component* Attach(std::unique_ptr<Component> component);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    // Cached: this and every parent are active. Kept up to date by the World.
    bool activeInHierarchy = false;
    Scene* scene = nullptr;
    size_t worldSlot = 0;  // index in the World's object list
    Transform* transform = nullptr;
    ComponentList components;
    unsigned componentsVersion = 1;
    static inline uint64_t layerOrComponentChanges = 0;
    static inline uint64_t activityChanges = 0;
};

template <typename T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return owner->GetComponentInParent<T>();
}

}  // namespace engine
