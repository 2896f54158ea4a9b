// Vertex data of the primitive shapes, made in code: positions, unit normals, texture coordinates and
// triangle indices. Sizes match the engine's primitive bounds: cube and sphere 1 across, cylinder and
// capsule 1 across and 2 tall, plane 10 x 10 facing up, quad 1 x 1 facing -z (towards a default camera).
#pragma once

#include <cstdint>
#include <vector>

#include "render_frame.h"

namespace frontend {

struct Vertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

struct Geometry {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

Geometry BuildPrimitive(Primitive shape);

}  // namespace frontend
