/*
 * Names each struct's fields for a visitor and copies components between these structs and the
 * engine's types. Reading and writing share one Reflect, so a field left out of it would not reach
 * the visitor at all.
 */
#include "utilities/serializable_values.h"

void ColorSerializable::Reflect(engine::FieldVisitor& f) {
    f.Field("r", r);
    f.Field("g", g);
    f.Field("b", b);
    f.Field("a", a);
}

// The engine's quaternion takes w first: the identity stored as x 0, y 0, z 0, w 1 becomes {1, 0,
// 0, 0}.
engine::Quaternion QuaternionSerializable::ToQuaternion() const { return engine::Quaternion{w, x, y, z}; }

void QuaternionSerializable::Reflect(engine::FieldVisitor& f) {
    f.Field("x", x);
    f.Field("y", y);
    f.Field("z", z);
    f.Field("w", w);
}

void Vector2Serializable::Reflect(engine::FieldVisitor& f) {
    f.Field("x", x);
    f.Field("y", y);
}

void Vector3Serializable::Reflect(engine::FieldVisitor& f) {
    f.Field("x", x);
    f.Field("y", y);
    f.Field("z", z);
}

ColorSerializable ToColorSerializable(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }
QuaternionSerializable ToQuaternionSerializable(const engine::Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector2Serializable ToVector2Serializable(const engine::Vector2& v) { return {v.x, v.y}; }
Vector3Serializable ToVector3Serializable(const engine::Vector3& v) { return {v.x, v.y, v.z}; }
