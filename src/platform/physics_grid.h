// The broadphase of the PhysicsWorld: a uniform grid over unbounded space (cells found by hashing their
// integer coordinates). Each collider is listed in every cell its bounds touch; colliders that would cover
// too many cells go to a short list that every query also scans. Owned by the PhysicsWorld.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics_shapes.h"

namespace engine {

struct GridRange {
    glm::ivec3 lo{0};
    glm::ivec3 hi{-1};
    bool operator==(const GridRange&) const = default;
    int64_t CellCount() const {
        return int64_t(hi.x - lo.x + 1) * int64_t(hi.y - lo.y + 1) * int64_t(hi.z - lo.z + 1);
    }
};

class PhysicsGrid {
public:
    // Colliders whose bounds touch more cells than this are kept on the oversized list.
    static constexpr int64_t kMaxCellsPerItem = 64;

    explicit PhysicsGrid(float cellSize = 2.0f);

    float CellSize() const { return cellSize; }
    GridRange RangeOf(const Aabb& box) const;
    glm::ivec3 CellOf(const Vector3& p) const;

    // An item is listed in the cells of `range`, or on the oversized list when the range is too large.
    void Insert(uint32_t item, const GridRange& range);
    void Remove(uint32_t item, const GridRange& range);
    // Items of one cell; nullptr when the cell was never used.
    const std::vector<uint32_t>* Cell(const glm::ivec3& c) const;
    const std::vector<uint32_t>& Oversized() const { return oversized; }
    static bool IsOversized(const GridRange& r) { return r.CellCount() > kMaxCellsPerItem; }

    // Bounds of every cell ever used: rays only walk inside them.
    const GridRange& UsedCells() const { return used; }
    bool Empty() const { return cellCount == 0; }

    template <typename Fn>
    void ForEachCell(const GridRange& r, Fn&& fn) const {
        for (int z = r.lo.z; z <= r.hi.z; ++z)
            for (int y = r.lo.y; y <= r.hi.y; ++y)
                for (int x = r.lo.x; x <= r.hi.x; ++x)
                    if (const auto* items = Cell({x, y, z})) fn(*items);
    }

private:
    static uint64_t Key(const glm::ivec3& c);
    static uint64_t Hash(uint64_t key);
    static constexpr uint64_t kEmpty = ~0ull;  // no packed key has the top bit set
    // Index of the key's slot, or the slot count when the cell was never used.
    size_t FindSlot(uint64_t key) const;
    std::vector<uint32_t>& FindOrAdd(const glm::ivec3& c);
    void Grow();

    float cellSize;
    float invCellSize;
    // Open addressing, linear probing; a slot is a cell, its list sits right beside its key.
    struct Slot {
        uint64_t key = kEmpty;
        std::vector<uint32_t> items;
    };
    std::vector<Slot> slots;
    size_t cellCount = 0;
    std::vector<uint32_t> oversized;
    GridRange used;
};

}  // namespace engine
