// Plain copies of the engine's value types with public float fields, so colours, rotations and vectors can
// go through the JSON serializer; each turns back into its engine value. The four creators copy a value's
// components into the fields of the same names.
#pragma once

#include "platform/object/field_visitor.h"
#include "platform/object/math.h"

struct ColorSerializable {
    float r = 0, g = 0, b = 0, a = 0;
    engine::Color ToColor() const { return {r, g, b, a}; }
    void Reflect(engine::FieldVisitor& f);
};

struct QuaternionSerializable {
    float x = 0, y = 0, z = 0, w = 0;
    engine::Quaternion ToQuaternion() const;
    void Reflect(engine::FieldVisitor& f);
};

struct Vector2Serializable {
    float x = 0, y = 0;
    // Named so by the data it replaces; the result has two components.
    engine::Vector2 ToVector3() const { return {x, y}; }
    void Reflect(engine::FieldVisitor& f);
};

struct Vector3Serializable {
    float x = 0, y = 0, z = 0;
    engine::Vector3 ToVector3() const { return {x, y, z}; }
    void Reflect(engine::FieldVisitor& f);
};

ColorSerializable ToColorSerializable(const engine::Color& c);
QuaternionSerializable ToQuaternionSerializable(const engine::Quaternion& q);
Vector2Serializable ToVector2Serializable(const engine::Vector2& v);
Vector3Serializable ToVector3Serializable(const engine::Vector3& v);
