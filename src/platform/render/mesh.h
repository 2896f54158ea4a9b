// Meshes as the render model knows them: a primitive shape and its local bounds. The engine owns one shared
// instance per primitive; the front-end builds the vertices it draws from the shape.
#pragma once

#include <string>

#include "platform/object/field_visitor.h"
#include "platform/object/math.h"
#include "platform/object/object.h"

namespace engine {

enum class PrimitiveType { Cube, Sphere, Cylinder, Capsule, Plane, Quad, None };
TG_ENUM_NAMES(PrimitiveType, "Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad", "None")

// Axis-aligned box by centre and half size.
struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const;
    bool Intersects(const Bounds& o) const;
    // The world box around this local box under `m` (exact for the box's corners).
    Bounds Transformed(const Matrix4& m) const;
    void Reflect(FieldVisitor& f) {
        f.Field("center", center);
        f.Field("extents", extents);
    }
};

// A world box made in two steps, so that a move alone redoes only the second: the part of the centre the
// matrix's first three columns make, kept, and the translation added to it in the full formula's order.
struct PlacedBounds {
    Vector3 turnedXY{0};  // m[0] * c.x + m[1] * c.y
    Vector3 turnedZ{0};   // m[2] * c.z
    Bounds box;
    // `box` = `local.Transformed(m)`.
    void Make(const Bounds& local, const Matrix4& m);
    // The box under a matrix that differs from the last one made from only in its translation column:
    // the same bits as making it in full.
    void Move(const Vector4& translation) {
        box.center = {turnedXY.x + (turnedZ.x + translation.x), turnedXY.y + (turnedZ.y + translation.y),
                      turnedXY.z + (turnedZ.z + translation.z)};
    }
};

class Mesh : public Object {
public:
    Mesh(std::string name, PrimitiveType shape, Bounds localBounds);
    // The shared mesh of a primitive; nullptr for PrimitiveType::None.
    static Mesh* Primitive(PrimitiveType type);

    const std::string& GetName() const override { return name; }
    PrimitiveType Shape() const { return shape; }
    const Bounds& LocalBounds() const { return bounds; }

private:
    std::string name;
    PrimitiveType shape;
    Bounds bounds;
};

}  // namespace engine
