// The broadphase of the PhysicsWorld: a grid of equal cells, taller than wide, over unbounded space. While
// the used cells fill a good part of their bounds the cells sit in one flat array over those bounds (a ray
// walks neighbouring memory); a scene spread thin switches to a hash of the integer coordinates. Each
// collider is listed in every cell its bounds touch; colliders that would cover too many cells go to a
// short list that every query also scans. Owned by the PhysicsWorld.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics/physics_shapes.h"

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

    // Cells are `cellSize` wide along x and z and kHeightFactor times as tall, their floors half a height
    // below zero. The game's world is flat: what stands on the ground, from a little below it to a little
    // above, then lies in one layer of cells instead of two or three, and a search or a move touches a
    // third fewer cells.
    explicit PhysicsGrid(float cellSize = 2.0f);
    static constexpr float kHeightFactor = 4.0f;

    // Cell coordinates are clamped so that every key fits 21 bits per axis (far beyond any level).
    static constexpr int kCoordLimit = (1 << 20) - 1;

    float CellSize() const { return cellSize; }
    // Inline: every moved collider asks for its range at each step.
    GridRange RangeOf(const Aabb& box) const { return {CellOf(box.min), CellOf(box.max)}; }
    // A range's end cells as the numbers Keeps compares with: each end's cell and the next one up, per axis.
    // A collider keeps them beside its range, so that its moves need no conversions.
    struct CellBounds {
        Vector3 lo{0}, loNext{0}, hi{0}, hiNext{0};
    };
    static CellBounds BoundsOf(const GridRange& r) {
        const Vector3 lo(r.lo), hi(r.hi);
        return {lo, lo + 1.0f, hi, hi + 1.0f};
    }
    // Whether RangeOf(box) is the range of `b`, a range RangeOf gave before (its cells within the clamp),
    // told from the scaled coordinates without flooring them: a moved collider mostly stays in its cells,
    // and each coordinate then lies in [cell, cell + 1). False also when this quick look cannot tell (a
    // coordinate past the clamp, or no number): RangeOf decides then.
    bool Keeps(const CellBounds& b, const Aabb& box) const {
        const float x0 = box.min.x * invCellSize, x1 = box.max.x * invCellSize;
        const float z0 = box.min.z * invCellSize, z1 = box.max.z * invCellSize;
        const float y0 = box.min.y * invCellHeight + 0.5f, y1 = box.max.y * invCellHeight + 0.5f;
        return (b.lo.x <= x0) & (x0 < b.loNext.x) & (b.hi.x <= x1) & (x1 < b.hiNext.x) & (b.lo.z <= z0) &
               (z0 < b.loNext.z) & (b.hi.z <= z1) & (z1 < b.hiNext.z) & (b.lo.y <= y0) & (y0 < b.loNext.y) &
               (b.hi.y <= y1) & (y1 < b.hiNext.y);
    }
    bool Keeps(const GridRange& r, const Aabb& box) const { return Keeps(BoundsOf(r), box); }
    glm::ivec3 CellOf(const Vector3& p) const {
        return {ToCell(p.x, invCellSize), ToCell(p.y * invCellHeight + 0.5f, 1.0f), ToCell(p.z, invCellSize)};
    }
    // The low corner of cell `c` in the world, and the size of every cell along each axis.
    Vector3 CellCorner(const glm::ivec3& c) const {
        return {static_cast<float>(c.x) * cellSize, static_cast<float>(c.y) * cellHeight - 0.5f * cellHeight,
                static_cast<float>(c.z) * cellSize};
    }
    Vector3 CellExtent() const { return {cellSize, cellHeight, cellSize}; }

    // An item is listed in the cells of `range`, or on the oversized list when the range is too large.
    void Insert(uint32_t item, const GridRange& range);
    void Remove(uint32_t item, const GridRange& range);
    // Remove from `from`, then Insert into `to`, touching only the cells the two ranges do not share.
    void Move(uint32_t item, const GridRange& from, const GridRange& to);
    const std::vector<uint32_t>& Oversized() const { return oversized; }
    static bool IsOversized(const GridRange& r) { return r.CellCount() > kMaxCellsPerItem; }

    // Calls fn(item) for each item of cell `c`.
    template <typename Fn>
    void VisitCell(const glm::ivec3& c, Fn&& fn) const {
        // An empty cell of the flat array simply lists nothing: no test on whether it was ever used.
        const Slot* s = denseDim.x != 0 ? DenseCell(c) : Find(c);
        if (s != nullptr) VisitSlot(*s, fn);
    }
    // Walks the cells a ray crosses, starting at `cell` (inside UsedCells), nearest first, calling fn(item)
    // for their items. `tMax` holds the ray distances to the first cell boundary on each axis, `tDelta` the
    // distance between boundaries, `step` the direction of travel (0 along an axis the ray does not move
    // on). Stops when the next boundary lies past fn.Limit() (the nearest hit so far) or past `tEnd`, or
    // the ray leaves the used cells.
    template <typename Fn>
    void VisitRay(glm::ivec3 cell, const glm::ivec3& step, const Vector3& tMax, const Vector3& tDelta,
                  float tEnd, Fn&& fn) const {
        // Plain locals and a running index into the flat array: this loop is most of a ray's cost.
        const bool flat = denseDim.x != 0;
        const ptrdiff_t stride[3] = {step.x, ptrdiff_t{step.y} * denseDim.x * denseDim.z,
                                     ptrdiff_t{step.z} * denseDim.x};
        ptrdiff_t at = flat ? static_cast<ptrdiff_t>(DenseIndex(cell - denseLo)) : 0;
        // One step along `axis`; false when the ray is done. Written per axis so that nothing is indexed by
        // a value known only at run time.
        const auto advance = [&](float& t, int& c, int axis, float delta) {
            if (t > fn.Limit() || t > tEnd) return false;
            c += step[axis];
            if (c < used.lo[axis] || c > used.hi[axis]) return false;
            t += delta;
            at += stride[axis];
            return true;
        };
        float tx = tMax.x, ty = tMax.y, tz = tMax.z;
        for (;;) {
            const Slot* s = flat ? &dense[static_cast<size_t>(at)] : Find(cell);
            if (s != nullptr) VisitSlot(*s, fn);
            bool more;
            if (tx <= ty) {
                more = tx <= tz ? advance(tx, cell.x, 0, tDelta.x) : advance(tz, cell.z, 2, tDelta.z);
            } else {
                more = ty <= tz ? advance(ty, cell.y, 1, tDelta.y) : advance(tz, cell.z, 2, tDelta.z);
            }
            if (!more) return;
        }
    }

    template <typename Fn>
    void ForEachItem(const GridRange& r, Fn&& fn) const {
        const glm::ivec3 d = r.lo - denseLo;
        const glm::ivec3 e = r.hi - denseLo;
        const bool inside = denseDim.x != 0 && (d.x >= 0) & (d.y >= 0) & (d.z >= 0) & (e.x < denseDim.x) &
                                                   (e.y < denseDim.y) & (e.z < denseDim.z);
        if (!inside) {
            ForEachCellIn(r, [&](const glm::ivec3& c) { VisitCell(c, fn); });
            return;
        }
        // Inside the flat array (nearly every search): rows of neighbouring records, no bounds test per cell,
        // the next row a fixed stride on.
        const size_t zStride = static_cast<size_t>(denseDim.x);
        const size_t yStride = zStride * static_cast<size_t>(denseDim.z);
        const Slot* plane = &dense[DenseIndex(d)];
        const int width = e.x - d.x + 1, height = e.y - d.y + 1;
        if (height == 1) {  // what stands on the ground: one layer of cells
            for (int z = d.z; z <= e.z; ++z, plane += zStride)
                for (int x = 0; x < width; ++x)
                    VisitSlot(plane[x], fn);
            return;
        }
        for (int z = d.z; z <= e.z; ++z, plane += zStride) {
            const Slot* row = plane;
            for (int y = 0; y < height; ++y, row += yStride)
                for (int x = 0; x < width; ++x)
                    VisitSlot(row[x], fn);
        }
    }

    // Two stages of asking for memory ahead of a visit: the records of the cells of `r`, then (once those
    // are near) prefetch(item) for the items they list. Flat array only: a hashed scene is too spread out
    // for either to pay.
    void PrefetchCells(const GridRange& r) const {
        if (denseDim.x == 0 || IsOversized(r)) return;
        ForEachCellIn(r, [&](const glm::ivec3& c) {
            if (const Slot* s = DenseCell(c)) __builtin_prefetch(s);
        });
    }
    template <typename Fn>
    void PrefetchItems(const GridRange& r, Fn&& prefetch) const {
        if (denseDim.x == 0 || IsOversized(r)) return;
        ForEachCellIn(r, [&](const glm::ivec3& c) {
            const Slot* s = DenseCell(c);
            if (s == nullptr) return;
            const uint32_t inlined = s->count < kInline ? s->count : kInline;
            for (uint32_t k = 0; k < inlined; ++k)
                prefetch(s->items[k]);
            if (s->overflow != kNone) __builtin_prefetch(overflowLists[s->overflow].data());
        });
    }

    // Bounds of every cell ever used: rays only walk inside them.
    const GridRange& UsedCells() const { return used; }
    bool Empty() const { return cellCount == 0; }

private:
    static constexpr uint64_t kEmpty = ~0ull;  // no packed key has the top bit set
    static constexpr uint32_t kNone = ~0u;
    static constexpr uint32_t kInline = 4;
    static constexpr uint32_t kStockLists = 32;  // overflow lists made with the grid
    static constexpr size_t kListRoom = 16;      // items past the inline ones a new list has room for
    static constexpr int kOccupancyBits = 18;
    // Half a cache line per cell: its key and its first items together, so a lookup costs one miss.
    struct alignas(32) Slot {
        uint64_t key = kEmpty;
        uint32_t count = 0;
        uint32_t overflow = kNone;  // index into overflowLists for items past the first kInline
        uint32_t items[kInline] = {};
    };

    // Bounds of the flat array: at least this many cells, else up to kDenseFactor cells per used one.
    static constexpr int64_t kDenseMinCells = int64_t{1} << 15;
    static constexpr int64_t kDenseFactor = 8;
    static constexpr int64_t kDenseMaxCells = int64_t{1} << 22;

    static int ToCell(float v, float inv) {
        // Clamped as a min and a max (a NaN goes to the low end), then floored by hand: the library call
        // costs more than the rest of the lookup, and every moved collider asks six times a step.
        constexpr auto limit = static_cast<float>(kCoordLimit);
        float c = v * inv;
        c = c > -limit ? c : -limit;
        c = c < limit ? c : limit;
        const int i = static_cast<int>(c);
        return c < static_cast<float>(i) ? i - 1 : i;
    }
    template <typename Fn>
    static void ForEachCellIn(const GridRange& r, Fn&& fn) {
        for (int z = r.lo.z; z <= r.hi.z; ++z)
            for (int y = r.lo.y; y <= r.hi.y; ++y)
                for (int x = r.lo.x; x <= r.hi.x; ++x)
                    fn(glm::ivec3{x, y, z});
    }
    template <typename Fn>
    void VisitSlot(const Slot& s, Fn&& fn) const {
        const uint32_t inlined = s.count < kInline ? s.count : kInline;
        if constexpr (requires { fn.Prefetch(uint32_t{}); }) {
            // Ask for every item's data before testing the first, so their cache misses overlap.
            for (uint32_t k = 0; k < inlined; ++k)
                fn.Prefetch(s.items[k]);
        }
        for (uint32_t k = 0; k < inlined; ++k)
            fn(s.items[k]);
        if (s.overflow != kNone) {
            for (uint32_t item : overflowLists[s.overflow])
                fn(item);
        }
    }
    static uint64_t Key(const glm::ivec3& c);
    static glm::ivec3 CellOfKey(uint64_t key);
    static uint64_t Hash(uint64_t key);
    // The cell's record, or nullptr when the cell was never used.
    const Slot* Find(const glm::ivec3& c) const {
        if (denseDim.x != 0) {
            const Slot* s = DenseCell(c);
            return s == nullptr || s->key == kEmpty ? nullptr : s;
        }
        const uint64_t key = Key(c);
        const uint64_t hash = Hash(key);
        if (!MayExist(hash)) return nullptr;
        const size_t i = FindSlot(key, hash);
        return i == slots.size() ? nullptr : &slots[i];
    }
    // Flat mode: the record of cell `c`, used or not; nullptr outside the array.
    const Slot* DenseCell(const glm::ivec3& c) const {
        const glm::ivec3 d = c - denseLo;
        const bool outside = (d.x < 0) | (d.y < 0) | (d.z < 0) | (d.x >= denseDim.x) | (d.y >= denseDim.y) |
                             (d.z >= denseDim.z);
        return outside ? nullptr : &dense[DenseIndex(d)];
    }
    size_t DenseIndex(const glm::ivec3& d) const {
        return (static_cast<size_t>(d.y) * static_cast<size_t>(denseDim.z) + static_cast<size_t>(d.z)) *
                   static_cast<size_t>(denseDim.x) +
               static_cast<size_t>(d.x);
    }
    int64_t DenseLimit() const;
    // Widens the flat array to take cell `c`; false when the bounds would grow past DenseLimit.
    bool GrowDense(const glm::ivec3& c);
    void Relayout(const glm::ivec3& lo, const glm::ivec3& hi);
    void ToHash();
    void HashInsert(const Slot& s);
    // Index of the key's slot, or the slot count when the cell was never used.
    size_t FindSlot(uint64_t key, uint64_t hash) const;
    // False when no cell with this hash was ever made: rays cross empty space without touching the table.
    bool MayExist(uint64_t hash) const {
        const uint64_t bit = hash >> (64 - kOccupancyBits);
        return (occupancy[bit >> 6] >> (bit & 63) & 1u) != 0;
    }
    Slot& FindOrAdd(const glm::ivec3& c);
    void Grow();
    void Add(Slot& s, uint32_t item);
    void Erase(Slot& s, uint32_t item);
    // Gives the cell's overflow list back once it is empty.
    void ReleaseOverflow(Slot& s);

    float cellSize;
    float invCellSize;
    float cellHeight;
    float invCellHeight;
    // Flat mode (denseDim.x != 0): cells of [denseLo, denseLo + denseDim), x fastest, then z, then y.
    glm::ivec3 denseLo{0};
    glm::ivec3 denseDim{0};
    std::vector<Slot> dense;
    bool hashed = false;
    std::vector<Slot> slots;  // hash mode: open addressing, linear probing
    std::vector<uint64_t> occupancy = std::vector<uint64_t>((size_t{1} << kOccupancyBits) / 64, 0);
    size_t cellCount = 0;
    std::vector<std::vector<uint32_t>> overflowLists;
    std::vector<uint32_t> freeOverflow;  // empty lists no cell uses, ready for the next that fills up
    std::vector<uint32_t> oversized;
    GridRange used;
};

}  // namespace engine
