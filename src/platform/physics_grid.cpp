/*
 * Maps cells of space to the item numbers listed in them, through a hash table with linear
 * probing. Insert and Remove walk a cell range and hand each cell's slot to Add or Erase, while
 * ranges above the size limit go to the oversized list instead. Remove needs the very range that
 * Insert was given, because the range alone decides which list and which cells are searched.
 */
#include "platform/physics_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Cell coordinates are clamped so that every key fits 21 bits per axis (far beyond any level).
constexpr int kCoordLimit = (1 << 20) - 1;

int ToCell(float v, float inv) {
    const float c = v * inv;
    if (!(c > -kCoordLimit)) return -kCoordLimit;  // also catches NaN
    if (c > kCoordLimit) return kCoordLimit;
    // Floor by hand: the library call costs more than the rest of the lookup.
    const int i = static_cast<int>(c);
    // The cast cuts toward zero, so negative fractions need one less: -0.5 casts to 0 and becomes
    // -1, while -2.0 stays -2.
    return c < static_cast<float>(i) ? i - 1 : i;
}

}  // namespace

PhysicsGrid::PhysicsGrid(float size) : cellSize(size > 0 ? size : 2.0f), invCellSize(1.0f / cellSize) {
    // The size must be a power of two because size - 1 serves as the probe mask; Grow keeps this
    // by doubling.
    slots.resize(1024);
}

glm::ivec3 PhysicsGrid::CellOf(const Vector3& p) const {
    return {ToCell(p.x, invCellSize), ToCell(p.y, invCellSize), ToCell(p.z, invCellSize)};
}

GridRange PhysicsGrid::RangeOf(const Aabb& box) const {
    return {CellOf(box.min), CellOf(box.max)};
}

uint64_t PhysicsGrid::Key(const glm::ivec3& c) {
    // Shifts the clamped range to 0..2097150, which fits 21 bits, so three axes take 63 bits.
    const auto pack = [](int v) { return static_cast<uint64_t>(v + kCoordLimit) & 0x1FFFFFu; };
    return pack(c.x) | pack(c.y) << 21 | pack(c.z) << 42;
}

uint64_t PhysicsGrid::Hash(uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return key;
}

size_t PhysicsGrid::FindSlot(uint64_t key, uint64_t hash) const {
    const size_t mask = slots.size() - 1;
    // The probe ends only at a match or an empty slot; the load limit in FindOrAdd guarantees that
    // empty slots remain.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        if (slots[i].key == key) return i;
        if (slots[i].key == kEmpty) return slots.size();
    }
}

void PhysicsGrid::Grow() {
    std::vector<Slot> grown(slots.size() * 2);
    const size_t mask = grown.size() - 1;
    for (const Slot& s : slots) {
        if (s.key == kEmpty) continue;
        // Keys are placed afresh because the wider mask changes their home slot.
        size_t i = Hash(s.key) & mask;
        while (grown[i].key != kEmpty)
            i = (i + 1) & mask;
        grown[i] = s;
    }
    slots.swap(grown);
}

PhysicsGrid::Slot& PhysicsGrid::FindOrAdd(const glm::ivec3& c) {
    const uint64_t key = Key(c);
    const size_t mask = slots.size() - 1;
    size_t i = Hash(key) & mask;
    for (; slots[i].key != kEmpty; i = (i + 1) & mask) {
        if (slots[i].key == key) return slots[i];
    }
    // Cells are never removed: a level reuses the same area over and over.
    if ((cellCount + 1) * 10 > slots.size() * 7) {
        // Keeps the load at 70% or less: with 1024 slots, the 717th cell triggers growth. The
        // index i is stale afterwards, so the lookup starts over.
        Grow();
        return FindOrAdd(c);
    }
    slots[i].key = key;
    const uint64_t bit = Hash(key) >> (64 - kOccupancyBits);
    occupancy[bit >> 6] |= uint64_t{1} << (bit & 63);
    if (cellCount++ == 0) {
        used = {c, c};
    } else {
        used.lo = glm::min(used.lo, c);
        used.hi = glm::max(used.hi, c);
    }
    // The reference is good only until the next Grow swaps the table.
    return slots[i];
}

void PhysicsGrid::Add(Slot& s, uint32_t item) {
    if (s.count < kInline) {
        s.items[s.count++] = item;
        return;
    }
    if (s.overflow == kNone) {
        s.overflow = static_cast<uint32_t>(overflowLists.size());
        overflowLists.emplace_back();
    }
    overflowLists[s.overflow].push_back(item);
    ++s.count;
}

void PhysicsGrid::Erase(Slot& s, uint32_t item) {
    std::vector<uint32_t>* extra = s.overflow != kNone ? &overflowLists[s.overflow] : nullptr;
    const uint32_t inlined = s.count < kInline ? s.count : kInline;
    for (uint32_t k = 0; k < inlined; ++k) {
        if (s.items[k] != item) continue;
        // The last item fills the hole.
        if (extra != nullptr && !extra->empty()) {
            // Taking from the overflow list first keeps the inline places full while that list has
            // items; Add relies on this when it compares count with kInline.
            s.items[k] = extra->back();
            extra->pop_back();
        } else {
            s.items[k] = s.items[inlined - 1];
        }
        --s.count;
        return;
    }
    if (extra == nullptr) return;
    auto it = std::find(extra->begin(), extra->end(), item);
    if (it == extra->end()) return;
    *it = extra->back();
    extra->pop_back();
    --s.count;
}

void PhysicsGrid::Insert(uint32_t item, const GridRange& r) {
    if (IsOversized(r)) {
        oversized.push_back(item);
        return;
    }
    for (int z = r.lo.z; z <= r.hi.z; ++z)
        for (int y = r.lo.y; y <= r.hi.y; ++y)
            for (int x = r.lo.x; x <= r.hi.x; ++x)
                Add(FindOrAdd({x, y, z}), item);
}

void PhysicsGrid::Remove(uint32_t item, const GridRange& r) {
    if (IsOversized(r)) {
        auto it = std::find(oversized.begin(), oversized.end(), item);
        if (it != oversized.end()) {
            *it = oversized.back();
            oversized.pop_back();
        }
        return;
    }
    for (int z = r.lo.z; z <= r.hi.z; ++z)
        for (int y = r.lo.y; y <= r.hi.y; ++y)
            for (int x = r.lo.x; x <= r.hi.x; ++x) {
                const uint64_t key = Key({x, y, z});
                const size_t i = FindSlot(key, Hash(key));
                if (i < slots.size()) Erase(slots[i], item);
            }
}

}  // namespace engine
