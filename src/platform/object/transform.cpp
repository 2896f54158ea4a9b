#include "platform/object/transform.h"

#include <algorithm>
#include <cstring>

#include "platform/engine.h"
#include "platform/object/float_lanes.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"

namespace engine {

void Transform::MarkWorldDirty(bool placement, bool turns) {
    if (laysOut && (placement || turnsLayOut)) ++uiLayoutChanges;
    if (turns) ownTurned = true;
    MarkTreeDirty(turns);
}

void Transform::MarkTreeDirty(bool turns) {
    ++version;
    if (turns) ++turnVersion;
    ++poseChanges;
    worldDirty = true;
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

namespace {
using lanes::Lanes;

// Each of the first three columns of a product with the parent ends in `parent[3] * 0` (or * -0, or a NaN
// for an endless scale): zeros that carry the signs of the parent's translation. While those zeros and
// the parent's own first three columns stand, a parent that only moved leaves this matrix's first three
// columns as they were, to the bit. The zeros as two words; a translation that is not plain numbers gives
// NaNs, which `Plain` turns away.
void ZerosOf(const float* translation, uint64_t out[2]) {
    const Lanes zeros = lanes::Load(translation) * 0.0f;
    std::memcpy(out, &zeros, sizeof zeros);
}

bool Plain(const uint64_t zeros[2]) { return ((zeros[0] | zeros[1]) & 0x7fffffff7fffffffULL) == 0; }

// glm's matrix times a column, `m[0] * v[0] + m[1] * v[1] + m[2] * v[2] + m[3] * v[3]` in that order, four
// rows at a time.
Lanes Times(const Matrix4& m, const float* v) {
    return lanes::Load(&m[0][0]) * v[0] + lanes::Load(&m[1][0]) * v[1] + lanes::Load(&m[2][0]) * v[2] +
           lanes::Load(&m[3][0]) * v[3];
}
}  // namespace

void Transform::MakeWorld() const {
    // Whichever way it goes, the result is glm's full product of the parent's matrix and the local TRS, to
    // the bit: a move alone makes only the translation column, with the same sums in the same order.
    worldDirty = false;
    const Matrix4* p = parent != nullptr ? &parent->LocalToWorldMatrix() : nullptr;
    uint64_t zeros[2] = {0, 0};
    if (p != nullptr) ZerosOf(&(*p)[3][0], zeros);
    const bool axesHold = p == nullptr || (parentAxes == parent->axesStamp && zeros[0] == parentZeros[0] &&
                                           zeros[1] == parentZeros[1] && Plain(zeros));
    if (ownTurned || !axesHold) {
        MakeWorldInFull(p, zeros);
        return;
    }
    const float column[4] = {localPosition.x, localPosition.y, localPosition.z, 1.0f};
    std::memcpy(&local[3][0], column, sizeof column);
    if (p == nullptr) {
        std::memcpy(&world[3][0], column, sizeof column);
    } else {
        lanes::Store(&world[3][0], Times(*p, column));
    }
}

void Transform::MakeWorldInFull(const Matrix4* p, uint64_t zeros[2]) const {
    if (ownTurned) {
        local = math::TRS(localPosition, localRotation, localScale);
        ownTurned = false;
    } else {
        local[3] = Vector4(localPosition, 1.0f);
    }
    Matrix4 made = local;
    if (p != nullptr) {
        for (int c = 0; c < 4; ++c)
            lanes::Store(&made[c][0], Times(*p, &local[c][0]));
        parentAxes = parent->axesStamp;
        parentZeros[0] = zeros[0];
        parentZeros[1] = zeros[1];
    }
    // A turn that came out the same (a rotation set to what it was) keeps the stamp.
    if (std::memcmp(&made[0], &world[0], sizeof(Vector4) * 3) != 0) axesStamp = ++axesStamps;
    world = made;
}

Matrix4 Transform::WorldToLocalMatrix() const {
    if (inverseVersion != version) {
        inverse = glm::inverse(LocalToWorldMatrix());
        inverseVersion = version;
    }
    return inverse;
}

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
    // The world placement is only needed to keep it; a new child (every copied object) skips the products.
    Vector3 pos{0.0f}, scale{1.0f};
    Quaternion rot{1.0f, 0.0f, 0.0f, 0.0f};
    if (worldPositionStays) {
        pos = Position();
        rot = Rotation();
        scale = LossyScale();
    }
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
        localScale = {ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0, ps.z != 0 ? scale.z / ps.z : 0};
    }
    MarkWorldDirty(true, true);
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
