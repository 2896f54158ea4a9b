// Components live on scene objects and are owned by them. `Behaviour` adds the enabled flag and the
// lifecycle hooks the engine calls; the World (world.h) decides when each hook runs.
#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/object/object.h"

namespace engine {

class SceneObject;
class Transform;
class Behaviour;
class Collider;
class FieldVisitor;

class Component : public Object {
public:
    SceneObject& GetSceneObject() const { return *owner; }
    Transform& GetTransform() const;
    // A component is named after its scene object.
    const std::string& GetName() const override;
    // Registered type name ("StackMovement"); the compiler's name for unregistered types.
    std::string GetTypeName() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;
    const std::string& GetTag() const;
    bool CompareTag(const std::string& tag) const;

    // Serialised fields, declared once next to the class: loading, cloning and dumps all go through it.
    virtual void Reflect(FieldVisitor& fields) {}
    // True once the creation hook ran (or would have, for plain components).
    bool IsAwake() const { return awake; }
    // This component as a Behaviour, when it is one. The lifecycle asks it of every component it walks
    // (activation, deactivation, destruction), so it reads a flag instead of casting.
    Behaviour* AsBehaviour();

protected:
    Component() = default;

private:
    friend class World;
    friend class SceneObject;
    friend class Behaviour;
    SceneObject* owner = nullptr;
    uint32_t typeSlot = 0;  // see ComponentTypes; set when attached
    bool awake = false;
    bool isBehaviour = false;  // set by Behaviour's constructor
};

// Hooks are public so the engine can call them on any type; overrides usually stay public too.
class Behaviour : public Component {
public:
    Behaviour() { isBehaviour = true; }

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions of the two per-frame hooks tell the engine they are not overridden, after which the
    // component is never ticked again. An override must not call them.
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    // After designer data has been loaded into the fields.
    virtual void OnValidate() {}

private:
    friend class World;
    enum TickBits : unsigned { kTickUpdate = 1u, kTickLateUpdate = 2u };
    bool enabled = true;
    bool enableHookRan = false;  // OnEnable ran and OnDisable has not yet
    bool started = false;
    bool startQueued = false;
    unsigned tickMask = kTickUpdate | kTickLateUpdate;
    int updateSlot = -1;
    int lateUpdateSlot = -1;
};

inline Behaviour* Component::AsBehaviour() {
    return isBehaviour ? static_cast<Behaviour*>(this) : nullptr;
}

}  // namespace engine
