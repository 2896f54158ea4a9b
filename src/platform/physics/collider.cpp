/*
 * Ties colliders to the physics world and turns their local parameters into world-space shapes.
 * Enabling registers a collider with the engine's physics world, and later parameter changes reach
 * that world as dirty marks. Shapes are not stored here: ComputeWorldShape passes the object's
 * current matrix to the subclass's ShapeFor on each call.
 */
#include "platform/physics/collider.h"

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace engine {

TG_REGISTER_COMPONENT(BoxCollider);
TG_REGISTER_COMPONENT(SphereCollider);

Collider::~Collider() {
    // Engine teardown destroys objects without hooks: make sure the physics world holds nothing of ours.
    if (world != nullptr) world->Forget(*this);
}

void Collider::SetTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    MarkShapeDirty();
}

// Unlike SetTrigger, marks the shape dirty even when the value is unchanged.
void Collider::SetCenter(const Vector3& value) {
    center = value;
    MarkShapeDirty();
}

// Does nothing while world is null; setters may therefore run before the first enable.
void Collider::MarkShapeDirty() {
    if (world != nullptr) world->MarkDirty(*this);
}

RigidBody* Collider::AttachedRigidbody() const {
    // The answer moves only with a component added or removed (the first counter), or a body enabled,
    // disabled or destroyed, or an object re-parented on the way up (the second): every ray hit asks again.
    const uint64_t components = SceneObject::LayerOrComponentChanges();
    const uint64_t activity = SceneObject::ActivityChanges();
    // A null answer is kept too, so colliders without a body also skip the walk. The stamps start
    // at the largest uint64_t, which makes the first call search.
    if (bodyComponents == components && bodyActivity == activity) return attachedBody;
    RigidBody* found = nullptr;
    for (const Transform* t = &GetTransform(); t != nullptr && found == nullptr; t = t->Parent()) {
        for (const auto& c : t->GetSceneObject().Components()) {
            auto* body = SceneObject::As<RigidBody>(c.get());
            // A disabled body does not end the search: with one on the parent and an enabled one
            // on the grandparent, the grandparent's is returned.
            if (body != nullptr && body->IsEnabled() && !body->IsDestroyed()) {
                found = body;
                break;
            }
        }
    }
    attachedBody = found;
    bodyComponents = components;
    bodyActivity = activity;
    return found;
}

WorldShape Collider::ComputeWorldShape() const {
    return ShapeFor(GetTransform().LocalToWorldMatrix());
}

void Collider::Reflect(FieldVisitor& f) {
    f.Field("isTrigger", isTrigger);
    f.Field("center", center);
}

void Collider::OnEnable() {
    Engine::Current().Physics().Add(*this);
}

void Collider::OnDisable() {
    if (world != nullptr) world->Remove(*this);
}

// Reflect exposes the fields directly, bypassing the setters and their dirty marks; this hook
// supplies the mark.
void Collider::OnValidate() {
    MarkShapeDirty();
}

void BoxCollider::SetSize(const Vector3& value) {
    size = value;
    MarkShapeDirty();
}

void BoxCollider::Reflect(FieldVisitor& f) {
    // Base fields go first, so a visitor meets isTrigger, center, then size.
    Collider::Reflect(f);
    f.Field("size", size);
}

WorldShape BoxCollider::ShapeFor(const Matrix4& localToWorld) const {
    return WorldShape::Box(localToWorld, Center(), size);
}

void SphereCollider::SetRadius(float value) {
    radius = value;
    MarkShapeDirty();
}

void SphereCollider::Reflect(FieldVisitor& f) {
    Collider::Reflect(f);
    f.Field("radius", radius);
}

WorldShape SphereCollider::ShapeFor(const Matrix4& localToWorld) const {
    return WorldShape::Sphere(localToWorld, Center(), radius);
}

}  // namespace engine
