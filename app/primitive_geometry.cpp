#include "primitive_geometry.h"

#include <cmath>

namespace frontend {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 32;  // around the axis of round shapes
constexpr int kRings = 16;     // from pole to pole of a sphere

uint32_t Count(const Geometry& g) {
    return static_cast<uint32_t>(g.vertices.size());
}

// Adds the quad a-b-c-d (in that order around it) with the triangles wound so that they face `normal`.
void AddQuad(Geometry& g, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    uint32_t base = Count(g);
    g.vertices.push_back({a, normal, {0, 0}});
    g.vertices.push_back({b, normal, {1, 0}});
    g.vertices.push_back({c, normal, {1, 1}});
    g.vertices.push_back({d, normal, {0, 1}});
    bool ccw = glm::dot(glm::cross(b - a, c - a), normal) > 0;
    if (ccw) {
        g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    } else {
        g.indices.insert(g.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
}

Geometry Cube() {
    Geometry g;
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vector3 n = axes[axis] * side;
            Vector3 u = axes[(axis + 1) % 3] * 0.5f;
            Vector3 v = axes[(axis + 2) % 3] * 0.5f;
            Vector3 c = n * 0.5f;
            AddQuad(g, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return g;
}

// Stitches a grid of (rows + 1) x (kSegments + 1) vertices, added row by row, into triangles facing outwards.
void StitchRows(Geometry& g, uint32_t first, int rows) {
    const uint32_t stride = kSegments + 1;
    for (int r = 0; r < rows; ++r) {
        for (uint32_t s = 0; s < kSegments; ++s) {
            uint32_t a = first + static_cast<uint32_t>(r) * stride + s;
            uint32_t b = a + stride;
            // Rows climb in y and segments turn clockwise seen from above, so a, a+1, b+1 faces out.
            g.indices.insert(g.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
}

// A surface of revolution around y: profile points (radius, y) with their profile normals (radial, y).
Geometry Revolve(const std::vector<Vector2>& profile, const std::vector<Vector2>& normals) {
    Geometry g;
    for (size_t r = 0; r < profile.size(); ++r) {
        for (int s = 0; s <= kSegments; ++s) {
            float angle = 2 * kPi * static_cast<float>(s) / kSegments;
            Vector3 radial{std::cos(angle), 0, -std::sin(angle)};
            Vector3 p = radial * profile[r].x + Vector3{0, profile[r].y, 0};
            Vector3 n = glm::normalize(radial * normals[r].x + Vector3{0, normals[r].y, 0});
            Vector2 uv{static_cast<float>(s) / kSegments,
                       static_cast<float>(r) / static_cast<float>(profile.size() - 1)};
            g.vertices.push_back({p, n, uv});
        }
    }
    StitchRows(g, 0, static_cast<int>(profile.size()) - 1);
    return g;
}

// Half-sphere profile points from the pole (up = +1 or -1) to the equator, centred at height `centerY`.
void AddHemisphere(std::vector<Vector2>& profile, std::vector<Vector2>& normals, float radius, float centerY,
                   bool top, bool includeEquator) {
    for (int i = 0; i <= kRings / 2; ++i) {
        if (!includeEquator && i == kRings / 2) break;
        float t = static_cast<float>(i) / (kRings / 2);  // 0 at the pole, 1 at the equator
        float polar = t * kPi / 2;
        Vector2 n{std::sin(polar), std::cos(polar) * (top ? 1.0f : -1.0f)};
        profile.push_back(Vector2{n.x * radius, centerY + n.y * radius});
        normals.push_back(n);
    }
}

Geometry Sphere() {
    std::vector<Vector2> profile, normals;
    for (int i = 0; i <= kRings; ++i) {
        float polar = kPi * (1.0f - static_cast<float>(i) / kRings);  // bottom pole first
        Vector2 n{std::sin(polar), std::cos(polar)};
        profile.push_back(n * 0.5f);
        normals.push_back(n);
    }
    return Revolve(profile, normals);
}

Geometry Capsule() {
    std::vector<Vector2> bottom, bottomN, top, topN;
    AddHemisphere(bottom, bottomN, 0.5f, -0.5f, false, true);
    AddHemisphere(top, topN, 0.5f, 0.5f, true, true);
    // Bottom pole up to the equator, then the top equator up to its pole.
    std::vector<Vector2> profile(bottom.begin(), bottom.end()), normals(bottomN.begin(), bottomN.end());
    profile.insert(profile.end(), top.rbegin(), top.rend());
    normals.insert(normals.end(), topN.rbegin(), topN.rend());
    return Revolve(profile, normals);
}

void AddDisc(Geometry& g, float y, bool up) {
    uint32_t center = Count(g);
    Vector3 n{0, up ? 1.0f : -1.0f, 0};
    g.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= kSegments; ++s) {
        float angle = 2 * kPi * static_cast<float>(s) / kSegments;
        Vector3 p{0.5f * std::cos(angle), y, -0.5f * std::sin(angle)};
        g.vertices.push_back({p, n, {0.5f + p.x, 0.5f - p.z}});
    }
    for (uint32_t s = 0; s < kSegments; ++s) {
        uint32_t a = center + 1 + s;
        if (up) {
            g.indices.insert(g.indices.end(), {center, a, a + 1});
        } else {
            g.indices.insert(g.indices.end(), {center, a + 1, a});
        }
    }
}

Geometry Cylinder() {
    Geometry g = Revolve({{0.5f, -1}, {0.5f, 1}}, {{1, 0}, {1, 0}});
    AddDisc(g, 1, true);
    AddDisc(g, -1, false);
    return g;
}

Geometry Plane() {
    Geometry g;
    constexpr int kCells = 10;
    for (int z = 0; z <= kCells; ++z) {
        for (int x = 0; x <= kCells; ++x) {
            Vector3 p{static_cast<float>(x) - 5.0f, 0, static_cast<float>(z) - 5.0f};
            g.vertices.push_back(
                {p, {0, 1, 0}, {static_cast<float>(x) / kCells, static_cast<float>(z) / kCells}});
        }
    }
    for (uint32_t z = 0; z < kCells; ++z) {
        for (uint32_t x = 0; x < kCells; ++x) {
            uint32_t a = z * (kCells + 1) + x;
            uint32_t b = a + kCells + 1;
            g.indices.insert(g.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return g;
}

Geometry Quad() {
    Geometry g;
    AddQuad(g, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return g;
}

}  // namespace

Geometry BuildPrimitive(Primitive shape) {
    switch (shape) {
        case Primitive::Cube:
            return Cube();
        case Primitive::Sphere:
            return Sphere();
        case Primitive::Cylinder:
            return Cylinder();
        case Primitive::Capsule:
            return Capsule();
        case Primitive::Plane:
            return Plane();
        case Primitive::Quad:
            return Quad();
    }
    return {};
}

}  // namespace frontend
