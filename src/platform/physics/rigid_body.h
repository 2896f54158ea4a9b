// A physics body: mass, velocity, gravity switch, drag and the kinematic flag. The PhysicsWorld moves
// non-kinematic bodies on its fixed step; kinematic ones follow their transforms. Owned by its object; the
// colliders on the object and its children belong to the nearest enabled body.
#pragma once

#include "platform/object/component.h"
#include "platform/object/math.h"

namespace engine {

enum class ForceMode {
    Force,           // newtons, spread over the next step, divided by mass
    Acceleration,    // units/s^2, spread over the next step, mass ignored
    Impulse,         // change of momentum, applied now, divided by mass
    VelocityChange,  // units/s, applied now, mass ignored
};

class PhysicsWorld;

class RigidBody : public Behaviour {
public:
    ~RigidBody() override;
    float Mass() const { return mass; }
    // Masses at or below zero are replaced by a tiny positive one so that impulses stay finite.
    void SetMass(float value);
    // Fraction of velocity lost per second (0 = none).
    float Drag() const { return drag; }
    void SetDrag(float value) { drag = value < 0 ? 0 : value; }
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value) { useGravity = value; }
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool value);
    // Units per second, world space.
    const Vector3& Velocity() const { return velocity; }
    void SetVelocity(const Vector3& v) { velocity = v; }

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // One fixed step of `dt` seconds under `gravity`: forces, gravity and drag, then the move.
    void Integrate(float dt, const Vector3& gravity);

    void Reflect(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider&) final {}
    void OnTriggerStay(Collider&) final {}
    void OnTriggerExit(Collider&) final {}

private:
    float mass = 1;
    float drag = 0;
    bool useGravity = true;
    bool isKinematic = false;
    Vector3 velocity{0};
    Vector3 pendingAcceleration{0};
    PhysicsWorld* world = nullptr;  // set while registered
};

}  // namespace engine
