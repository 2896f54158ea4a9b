/*
 * Turns local position, rotation and scale into a cached world matrix and keeps the parent-child
 * links. Setters store a local value, then mark this transform and its whole subtree dirty and
 * raise the version counters; the matrix is rebuilt when LocalToWorldMatrix is next read.
 * World-space setters convert through the parent and take the same route. SetParent also moves the
 * object into the parent's scene and informs the World, so activity follows the new parent.
 */
#include "platform/object/transform.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"

namespace engine {

void Transform::MarkWorldDirty(bool placement, bool turns) {
    if (laysOut && (placement || turnsLayOut)) ++uiLayoutChanges;
    // Worked out before MarkTreeDirty, which clears the flag it reads. A move keeps the cheap path
    // only if the matrix was clean or dirty by a move alone: after SetLocalScale and then
    // SetLocalPosition the result is false, so the new scale is not lost.
    const bool onlyPlace = !turns && (!worldDirty || onlyPlaceDirty);
    MarkTreeDirty(turns);
    onlyPlaceDirty = onlyPlace;
}

void Transform::MarkTreeDirty(bool turns) {
    ++version;
    if (turns) ++turnVersion;
    ++poseChanges;
    worldDirty = true;
    onlyPlaceDirty = false;
    if (physics != nullptr) physics->TransformMoved(physicsProxies);
    // A parent that only moved leaves the children's rotation and scale as they were.
    for (Transform* c : children) c->MarkTreeDirty(turns);
    OnTransformChanged();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition = p;
    MarkWorldDirty(true, false);
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation = glm::normalize(q);
    MarkWorldDirty(false, true);
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale = s;
    MarkWorldDirty(false, true);
}

const Matrix4& Transform::LocalToWorldMatrix() const {
    if (worldDirty && onlyPlaceDirty) {
        // The translation column of the full product below, summed in the same order: the same to the bit.
        // The parent has not changed since `world` was made (that would have dirtied this one in full).
        const Vector4 column(localPosition, 1.0f);
        if (parent == nullptr) {
            world[3] = column;
        } else {
            const Matrix4& p = parent->LocalToWorldMatrix();
            world[3] = p[0] * column[0] + p[1] * column[1] + p[2] * column[2] + p[3] * column[3];
        }
        worldDirty = false;
        onlyPlaceDirty = false;
    }
    if (worldDirty) {
        const Matrix4 local = math::TRS(localPosition, localRotation, localScale);
        // Reading the parent's matrix refreshes it first, and so on up to the nearest clean
        // ancestor or the root.
        world = parent != nullptr ? parent->LocalToWorldMatrix() * local : local;
        worldDirty = false;
    }
    return world;
}

Matrix4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::Position() const { return Vector3(LocalToWorldMatrix()[3]); }

// Multiplies local rotations up the chain, outermost on the left, without reading the cached
// matrix, so scale cannot leak into the result.
Quaternion Transform::Rotation() const {
    Quaternion q = localRotation;
    for (const Transform* p = parent; p != nullptr; p = p->parent) q = p->localRotation * q;
    return q;
}

Vector3 Transform::LossyScale() const {
    const Matrix4& m = LocalToWorldMatrix();
    const Quaternion inv = glm::inverse(Rotation());
    // Undo the rotation, then read the diagonal.
    const glm::mat3 s = glm::mat3_cast(inv) * glm::mat3(m);
    return {s[0][0], s[1][1], s[2][2]};
}

void Transform::SetPosition(const Vector3& p) {
    // The parent's inverse matrix takes the world point into the parent's space: under an
    // unrotated parent at x = 10 with scale 2, world x = 16 becomes local 3.
    localPosition = parent != nullptr ? Vector3(parent->WorldToLocalMatrix() * Vector4(p, 1.0f)) : p;
    MarkWorldDirty(true, false);
}

void Transform::SetRotation(const Quaternion& q) {
    localRotation = parent != nullptr ? glm::normalize(glm::inverse(parent->Rotation()) * q) : glm::normalize(q);
    MarkWorldDirty(false, true);
}

Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(LocalToWorldMatrix() * Vector4(p, 1)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(WorldToLocalMatrix() * Vector4(p, 1));
}
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(LocalToWorldMatrix() * Vector4(v, 0)); }

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion r = math::Euler(eulerDegrees);
    // Self turns about the object's own axes (r applied first); World turns about the world axes
    // (r applied last).
    if (relativeTo == Space::Self) SetLocalRotation(localRotation * r);
    else SetRotation(r * Rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    const Vector3 dir = worldPoint - Position();
    // A target at this very position gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < math::kEpsilon) return;
    SetRotation(math::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent || newParent == this) return;
    if (newParent != nullptr && newParent->IsChildOf(*this)) return;  // would make a cycle
    // World values must be read before the parent link changes, because afterwards the same local
    // values give another pose.
    const Vector3 pos = Position();
    const Quaternion rot = Rotation();
    const Vector3 scale = LossyScale();
    if (parent != nullptr) {
        auto& sib = parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent = newParent;
    if (parent != nullptr) {
        parent->children.push_back(this);
        // Children follow their new root into its scene.
        GetSceneObject().SetSceneInTree(parent->GetSceneObject().scene);
    }
    if (worldPositionStays) {
        worldDirty = true;
        localPosition = parent != nullptr ? Vector3(parent->WorldToLocalMatrix() * Vector4(pos, 1.0f)) : pos;
        localRotation = parent != nullptr ? glm::normalize(glm::inverse(parent->Rotation()) * rot) : rot;
        const Vector3 ps = parent != nullptr ? parent->LossyScale() : Vector3{1};
        // Divides per axis: world scale 6 under a parent scale of 2 gives 3, and a parent axis of
        // 0 gives 0 instead of a division by zero.
        localScale = {ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0, ps.z != 0 ? scale.z / ps.z : 0};
    }
    MarkWorldDirty(true, true);
    // Comes last, as it may run enable or disable hooks, which must see the new parent and pose.
    Engine::Current().GetWorld().OnParentChanged(GetSceneObject());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (parent == nullptr) return 0;
    auto it = std::find(parent->children.begin(), parent->children.end(), this);
    return static_cast<int>(it - parent->children.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent == nullptr) return;
    auto& sib = parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal, so the index counts the remaining siblings: for A, B, C, moving A
    // to 5 clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    // Layout groups place children in sibling order.
    NotePoseChange();
}

Transform* Transform::Find(const std::string& childName) const {
    for (Transform* c : children) {
        if (c->GetSceneObject().GetName() == childName) return c;
    }
    return nullptr;
}

// True for the transform itself too, since the walk starts at this.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent) {
        if (t == &other) return true;
    }
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent != nullptr) t = t->parent;
    return t;
}

}  // namespace engine
