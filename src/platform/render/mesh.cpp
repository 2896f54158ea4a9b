#include "platform/render/mesh.h"

#include <array>
#include <memory>

namespace engine {

bool Bounds::Contains(const Vector3& p) const {
    const Vector3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    const Vector3 d = glm::abs(o.center - center);
    const Vector3 r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
}

Bounds Bounds::Transformed(const Matrix4& m) const {
    const glm::mat3 a(m);
    Bounds out;
    out.center = Vector3(m * Vector4(center, 1.0f));
    // Each world axis gathers the absolute contribution of every local axis.
    out.extents = glm::abs(a[0]) * extents.x + glm::abs(a[1]) * extents.y + glm::abs(a[2]) * extents.z;
    return out;
}

Mesh::Mesh(std::string n, PrimitiveType s, Bounds b) : name(std::move(n)), shape(s), bounds(b) {}

Mesh* Mesh::Primitive(PrimitiveType type) {
    // Sizes are those of the unit primitives: cube 1, sphere diameter 1, cylinder 1 wide and 2 high, capsule
    // 1 wide and 2 high, plane 10 x 10 facing up, quad 1 x 1 facing -z.
    static const std::array<std::unique_ptr<Mesh>, 6> shared = {
        std::make_unique<Mesh>("Cube", PrimitiveType::Cube, Bounds{Vector3{0}, Vector3{0.5f}}),
        std::make_unique<Mesh>("Sphere", PrimitiveType::Sphere, Bounds{Vector3{0}, Vector3{0.5f}}),
        std::make_unique<Mesh>("Cylinder", PrimitiveType::Cylinder,
                               Bounds{Vector3{0}, Vector3{0.5f, 1, 0.5f}}),
        std::make_unique<Mesh>("Capsule", PrimitiveType::Capsule, Bounds{Vector3{0}, Vector3{0.5f, 1, 0.5f}}),
        std::make_unique<Mesh>("Plane", PrimitiveType::Plane, Bounds{Vector3{0}, Vector3{5, 0, 5}}),
        std::make_unique<Mesh>("Quad", PrimitiveType::Quad, Bounds{Vector3{0}, Vector3{0.5f, 0.5f, 0}}),
    };
    const auto i = static_cast<size_t>(type);
    return i < shared.size() ? shared[i].get() : nullptr;
}

}  // namespace engine
