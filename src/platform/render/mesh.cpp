#include "platform/render/mesh.h"

#include <array>
#include <atomic>
#include <memory>

#include "platform/object/float_lanes.h"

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
    PlacedBounds placed;
    placed.Make(*this, m);
    return placed.box;
}

void PlacedBounds::Make(const Bounds& local, const Matrix4& m) {
    // The matrix's columns as lanes. The centre is glm's matrix times (centre, 1), whose last column times
    // one is itself: (m0 x + m1 y) + (m2 z + m3). Each world axis of the half size gathers the absolute
    // contribution of every local axis. Same operations in the same order as glm's, so the same bits.
    using lanes::Abs;
    using lanes::Lanes;
    const Vector3 c = local.center, e = local.extents;
    const Lanes c0 = lanes::Load(&m[0][0]), c1 = lanes::Load(&m[1][0]), c2 = lanes::Load(&m[2][0]);
    const Lanes c3 = lanes::Load(&m[3][0]);
    const Lanes xy = c0 * c.x + c1 * c.y;
    const Lanes z = c2 * c.z;
    const Lanes centre = xy + (z + c3);
    const Lanes half = Abs(c0) * e.x + Abs(c1) * e.y + Abs(c2) * e.z;
    turnedXY = {xy[0], xy[1], xy[2]};
    turnedZ = {z[0], z[1], z[2]};
    box.center = {centre[0], centre[1], centre[2]};
    box.extents = {half[0], half[1], half[2]};
}

Mesh::Mesh(std::string n, PrimitiveType s, Bounds b) : name(std::move(n)), shape(s), bounds(b) {}

namespace {
using PrimitiveTable = std::array<std::unique_ptr<Mesh>, 6>;

// Made once, on first use, then read through `ready`: with the guarded set-up inside it, every lookup (the
// visibility pass makes one per moving renderer) saved and restored six registers. Engines run on several
// threads at once in the balance report, hence the atomic.
std::atomic<const PrimitiveTable*> ready{nullptr};

[[gnu::noinline]] const PrimitiveTable& Primitives() {
    // Sizes are those of the unit primitives: cube 1, sphere diameter 1, cylinder 1 wide and 2 high, capsule
    // 1 wide and 2 high, plane 10 x 10 facing up, quad 1 x 1 facing -z.
    static const PrimitiveTable table = {
        std::make_unique<Mesh>("Cube", PrimitiveType::Cube, Bounds{Vector3{0}, Vector3{0.5f}}),
        std::make_unique<Mesh>("Sphere", PrimitiveType::Sphere, Bounds{Vector3{0}, Vector3{0.5f}}),
        std::make_unique<Mesh>("Cylinder", PrimitiveType::Cylinder,
                               Bounds{Vector3{0}, Vector3{0.5f, 1, 0.5f}}),
        std::make_unique<Mesh>("Capsule", PrimitiveType::Capsule, Bounds{Vector3{0}, Vector3{0.5f, 1, 0.5f}}),
        std::make_unique<Mesh>("Plane", PrimitiveType::Plane, Bounds{Vector3{0}, Vector3{5, 0, 5}}),
        std::make_unique<Mesh>("Quad", PrimitiveType::Quad, Bounds{Vector3{0}, Vector3{0.5f, 0.5f, 0}}),
    };
    ready.store(&table, std::memory_order_release);
    return table;
}
}  // namespace

Mesh* Mesh::Primitive(PrimitiveType type) {
    const PrimitiveTable* table = ready.load(std::memory_order_acquire);
    const PrimitiveTable& shared = table != nullptr ? *table : Primitives();
    const auto i = static_cast<size_t>(type);
    return i < shared.size() ? shared[i].get() : nullptr;
}

}  // namespace engine
