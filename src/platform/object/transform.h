// Position, rotation and scale of a scene object, relative to its parent; every scene object has exactly one.
// World values are cached and recomputed lazily when this transform or one above it changes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/math.h"

namespace engine {

class PhysicsWorld;

// Told when the world pose of a transform it watches may have changed. The physics world registers itself
// on transforms that carry colliders, so the object model never needs to know physics.
class TransformWatcher {
public:
    virtual void TransformMoved(uint32_t token) = 0;

protected:
    ~TransformWatcher() = default;
};

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform() = default;

    const Vector3& LocalPosition() const { return localPosition; }
    const Quaternion& LocalRotation() const { return localRotation; }
    const Vector3& LocalScale() const { return localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const { return math::EulerAngles(localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

    Vector3 Position() const;
    Quaternion Rotation() const;
    // Scale as seen from the world (exact without skew).
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return math::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }

    Vector3 Forward() const { return Rotation() * math::kForward; }
    Vector3 Right() const { return Rotation() * math::kRight; }
    Vector3 Up() const { return Rotation() * math::kUp; }

    const Matrix4& LocalToWorldMatrix() const {
        if (worldDirty) MakeWorld();
        return world;
    }
    // Kept until the world matrix changes: setting a child's world position asks its parent for it.
    Matrix4 WorldToLocalMatrix() const;
    // Changes whenever the rotation and scale columns of the world matrix (the first three) came out
    // different; while it stands, only the translation moved, to the bit. What is made from those columns
    // alone (a box's world extents) still holds.
    uint64_t AxesStamp() const {
        LocalToWorldMatrix();
        return axesStamp;
    }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(Rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = math::kUp);
    void LookAt(const Transform& target, const Vector3& worldUp = math::kUp) { LookAt(target.Position(), worldUp); }

    Transform* Parent() const { return parent; }
    // Re-parents; keeps the world pose when `worldPositionStays`. Moving under a parent of another scene moves
    // the object to that scene; an inactive parent switches the subtree off (hooks run).
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    // nullptr when the index is out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children; }
    // Room for `n` children, for a builder that knows how many come (a copy: one allocation, not a doubling).
    void ReserveChildren(size_t n) { children.reserve(n); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(parent != nullptr ? parent->ChildCount() : 0); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Direct child with that name, or nullptr.
    Transform* Find(const std::string& childName) const;
    bool IsChildOf(const Transform& other) const;
    Transform* Root();

    // Bumped whenever the world pose of this transform may have changed (physics and visibility cache on it).
    unsigned WorldVersion() const { return version; }
    // Bumped whenever the world rotation or scale may have changed: a rotation, a scale or a parent set here
    // or above. A pose change that leaves it alone only moved the transform, so whatever depends on the
    // turn and scale alone (the axes and extents of a collider) still holds.
    unsigned TurnVersion() const { return turnVersion; }
    // Bumped whenever any transform's pose changes.
    static uint64_t PoseChanges() { return poseChanges; }
    // Bumped whenever a UI rectangle's own values change (its pose or size set, or a sibling order changed),
    // but not when only something above it moved: UI layout depends on local values alone, so it can skip
    // frames in which only the world moved.
    static uint64_t UiLayoutChanges() { return uiLayoutChanges; }

protected:
    virtual void OnTransformChanged() {}
    static void NotePoseChange() {
        ++poseChanges;
        ++uiLayoutChanges;
    }
    // Set by UI rectangles: their own moves count as layout changes. A turn or a new scale counts only for
    // rectangles a canvas fits to the screen (`withTurnsAndScale`): layout reads sizes and places, and a
    // pulsing icon or a bar facing the camera must not lay the screen out again every frame.
    void CountsForLayout(bool withTurnsAndScale = false) {
        laysOut = true;
        turnsLayOut = turnsLayOut || withTurnsAndScale;
    }

private:
    friend class World;
    friend class SceneObject;
    friend class PhysicsWorld;
    // `placement`: the position or parent changed (false for a turn or a new scale); `turns`: the rotation,
    // scale or parent changed.
    void MarkWorldDirty(bool placement, bool turns);
    void MarkTreeDirty(bool turns);
    void MakeWorld() const;
    void MakeWorldInFull(const Matrix4* parentWorld, uint64_t zeros[2]) const;

    Vector3 localPosition{0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1};
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    mutable Matrix4 world{1};
    // TRS of the local values, kept so that a move makes only its translation column again.
    mutable Matrix4 local{1};
    // World matrix inverted, for `inverseVersion`.
    mutable Matrix4 inverse{1};
    mutable unsigned inverseVersion = 0;
    mutable bool worldDirty = true;
    // The own rotation, scale or parent changed since `local` was made (a new transform has none yet).
    mutable bool ownTurned = true;
    // The zeros the parent's translation adds to the first three columns (its signs), and the parent's axes
    // stamp, as they were when `world` was made: while both stand, those columns come out the same.
    mutable uint64_t parentZeros[2] = {0, 0};
    mutable uint64_t parentAxes = 0;
    mutable uint64_t axesStamp = 0;
    static inline uint64_t axesStamps = 0;
    unsigned version = 1;
    unsigned turnVersion = 1;
    bool laysOut = false;
    bool turnsLayOut = false;
    static inline uint64_t poseChanges = 0;
    static inline uint64_t uiLayoutChanges = 0;
    // Set while colliders on this object are registered: a change tells the physics world which of them to
    // bring up to date, so a step never has to look at the transforms that stood still.
    TransformWatcher* physics = nullptr;
    uint32_t physicsProxies = UINT32_MAX;  // the first of them; the rest are chained in the physics world
};

}  // namespace engine
