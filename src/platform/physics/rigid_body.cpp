/*
 * Moves a body by its velocity, which forces, gravity and drag change. AddForce either edits the
 * velocity at once or stores acceleration, which the next Integrate spends and clears. While
 * enabled, the body is registered with the engine's PhysicsWorld; a non-null world pointer tells
 * OnDisable and the destructor that there is a registration to undo.
 */
#include "platform/physics/rigid_body.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/transform.h"
#include "platform/physics/physics_world.h"

namespace engine {

TG_REGISTER_COMPONENT(RigidBody);

namespace {
constexpr float kMinMass = 1e-7f;
}

void RigidBody::SetMass(float value) {
    // NaN fails the comparison too and becomes kMinMass.
    mass = value > kMinMass ? value : kMinMass;
}

void RigidBody::SetKinematic(bool value) {
    isKinematic = value;
    // Drops stored acceleration so it can't fire when the body turns dynamic again; velocity is
    // kept.
    if (value) pendingAcceleration = Vector3{0};
}

void RigidBody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic) return;  // kinematic bodies go where their transform is put
    const float m = mass > kMinMass ? mass : kMinMass;
    switch (mode) {
        case ForceMode::Force:
            // Force 10 on mass 2 stores 5, which a 0.02 s step turns into 0.1 of velocity.
            pendingAcceleration += force / m;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration += force;
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
    }
}

void RigidBody::Integrate(float dt, const Vector3& gravity) {
    if (isKinematic) return;
    Vector3 acceleration = pendingAcceleration;
    if (useGravity) acceleration += gravity;
    pendingAcceleration = Vector3{0};
    velocity += acceleration * dt;
    // Clamped so that strong drag stops the body instead of reversing it: drag 60 over 0.02 s
    // gives 1 - 1.2, taken as 0.
    if (drag > 0) velocity *= std::max(0.0f, 1.0f - drag * dt);
    if (velocity == Vector3{0}) return;
    Transform& t = GetTransform();
    t.SetPosition(t.Position() + velocity * dt);
}

void RigidBody::Reflect(FieldVisitor& f) {
    f.Field("mass", mass);
    f.Field("drag", drag);
    f.Field("useGravity", useGravity);
    f.Field("isKinematic", isKinematic);
    f.Field("velocity", velocity);
}

RigidBody::~RigidBody() {
    // Engine teardown destroys objects without hooks.
    if (world != nullptr) world->RemoveBody(*this);
}

void RigidBody::OnEnable() {
    if (mass <= kMinMass) mass = kMinMass;  // data may carry zero
    world = &Engine::Current().Physics();
    world->AddBody(*this);
}

void RigidBody::OnDisable() {
    if (world == nullptr) return;
    world->RemoveBody(*this);
    world = nullptr;
}

}  // namespace engine
