// Box and sphere colliders: shapes sized and oriented by their object's full world transform, solid or
// trigger. A collider takes part in physics while it is enabled on an active object; owned by its object.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/math.h"
#include "platform/physics/physics_shapes.h"

namespace engine {

class PhysicsWorld;
class RigidBody;

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);
    // Centre in the object's local space.
    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& value);
    // The nearest enabled rigid body on this object or its parents; nullptr when there is none. Kept between
    // calls while no component, activity or parent changed anywhere (the global counters stand).
    RigidBody* AttachedRigidbody() const;
    // The collider's shape in world space, as of now.
    WorldShape ComputeWorldShape() const;
    // World-space bounds, as of now.
    Aabb Bounds() const { return ComputeWorldShape().Bounds(); }

    void Reflect(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnValidate() override;
    // Colliders only raise trigger events; the behaviours beside them receive them.
    void OnTriggerEnter(Collider&) final {}
    void OnTriggerStay(Collider&) final {}
    void OnTriggerExit(Collider&) final {}

protected:
    Collider() = default;
    virtual WorldShape ShapeFor(const Matrix4& localToWorld) const = 0;
    // Tells the physics world the shape's parameters changed.
    void MarkShapeDirty();

private:
    friend class PhysicsWorld;
    Vector3 center{0};
    bool isTrigger = false;
    PhysicsWorld* world = nullptr;  // the world it registers with, kept after leaving
    int proxy = -1;                 // while registered
    int leavingProxies = 0;         // proxies of ours whose pairs still wait for their exits
    // The behaviours on this collider's object that may take trigger events, as of receiversVersion.
    std::vector<Behaviour*> receivers;
    unsigned receiversVersion = 0;
    // The global change counters as of the last look that found the receivers current and the object
    // active: while they stand, an event needs neither look again.
    uint64_t receiversStamp = ~uint64_t{0};
    uint64_t activeStamp = ~uint64_t{0};
    // The usual case, one receiver, kept here: an event then reads no list.
    Behaviour* soleReceiver = nullptr;
    // AttachedRigidbody's last answer and the global change counters it was found at.
    mutable RigidBody* attachedBody = nullptr;
    mutable uint64_t bodyComponents = ~uint64_t{0};
    mutable uint64_t bodyActivity = ~uint64_t{0};
};

class BoxCollider : public Collider {
public:
    // Edge lengths in the object's local space.
    const Vector3& Size() const { return size; }
    void SetSize(const Vector3& value);
    void Reflect(FieldVisitor& f) override;

protected:
    WorldShape ShapeFor(const Matrix4& localToWorld) const override;

private:
    Vector3 size{1};
};

class SphereCollider : public Collider {
public:
    // Local radius; the world radius grows with the object's largest axis scale.
    float Radius() const { return radius; }
    void SetRadius(float value);
    void Reflect(FieldVisitor& f) override;

protected:
    WorldShape ShapeFor(const Matrix4& localToWorld) const override;

private:
    float radius = 0.5f;
};

}  // namespace engine
