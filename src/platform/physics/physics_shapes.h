// World-space shapes of colliders (oriented boxes and spheres) with the exact overlap and ray tests the
// PhysicsWorld runs after its broadphase. Plain values: the PhysicsWorld keeps one per registered collider.
#pragma once

#include "platform/object/math.h"

namespace engine {

// Faces that only touch do not overlap: a pair must interpenetrate by more than this (world units), so that
// cells standing side by side on the grid never report each other.
inline constexpr float kContactSlop = 1e-4f;

struct Aabb {
    Vector3 min{0};
    Vector3 max{0};
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
};

// Two unrotated boxes, given by their bounds, overlap when they interpenetrate by more than kContactSlop
// along every axis.
inline bool AlignedBoxesOverlap(const Aabb& a, const Aabb& b) {
    const auto depth = [&](int i) {
        return (a.max[i] < b.max[i] ? a.max[i] : b.max[i]) - (a.min[i] > b.min[i] ? a.min[i] : b.min[i]);
    };
    return depth(0) > kContactSlop && depth(1) > kContactSlop && depth(2) > kContactSlop;
}

enum class ShapeKind : unsigned char { Box, Sphere };

// What a shape's world centre takes from the rotation and scale columns of the matrix: the local centre
// turned and scaled, kept as the two partial sums the full product adds the translation between. It stands
// while those columns do, so a collider that only moved adds its new translation and nothing more.
struct TurnedCenter {
    Vector3 firstTwo{0};  // first column times x plus second column times y
    Vector3 third{0};     // third column times z
};
inline TurnedCenter TurnCenter(const Matrix4& localToWorld, const Vector3& center) {
    return {Vector3(localToWorld[0]) * center.x + Vector3(localToWorld[1]) * center.y,
            Vector3(localToWorld[2]) * center.z};
}
// The sums of the matrix product in the order it makes them ((c0 x + c1 y) + (c2 z + c3 1)), the last
// column's factor of one left out as it changes nothing: the same to the bit as the product itself.
inline Vector3 PlaceCenter(const TurnedCenter& turned, const Vector4& translation) {
    return turned.firstTwo + (turned.third + Vector3(translation));
}
// Where a shape's local centre lies in the world. Every shape's centre is made here, so that a collider that
// only moved gets the very same value as one whose shape is made again in full.
inline Vector3 WorldCenter(const Matrix4& localToWorld, const Vector3& center) {
    return PlaceCenter(TurnCenter(localToWorld, center), localToWorld[3]);
}

struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center{0};
    // Box: unit axes and half extents along them (a zero extent is a flat box).
    Vector3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 half{0.5f};
    float radius = 0.5f;
    // Box axes are the world axes (in order): the bounds are the box, and overlap tests take a shortcut.
    bool aligned = true;

    // Box of local `center` and `size` under `localToWorld` (rotation and scale of any kind).
    static WorldShape Box(const Matrix4& localToWorld, const Vector3& center, const Vector3& size);
    // Sphere of local `center` and `radius`; the radius grows with the largest axis scale.
    static WorldShape Sphere(const Matrix4& localToWorld, const Vector3& center, float radius);
    Aabb Bounds() const {
        const Vector3 e = Extent();
        return {center - e, center + e};
    }
    // Half the size of the bounds: it depends on the rotation and scale alone, not on where the shape is.
    Vector3 Extent() const;
};

bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

struct RayShapeHit {
    float distance = 0;
    Vector3 normal{0};
};

// `direction` has length 1. False when the ray misses within [0, maxDistance] or starts strictly inside the
// shape. Edges and faces count: a ray grazing an edge hits it.
bool RayShape(const Vector3& origin, const Vector3& direction, float maxDistance, const WorldShape& s,
              RayShapeHit& hit);

}  // namespace engine
