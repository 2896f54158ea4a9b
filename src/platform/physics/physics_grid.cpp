#include "platform/physics/physics_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {

PhysicsGrid::PhysicsGrid(float size)
    : cellSize(size > 0 ? size : 2.0f),
      invCellSize(1.0f / cellSize),
      cellHeight(cellSize * kHeightFactor),
      invCellHeight(1.0f / cellHeight) {
    // Crowded cells take their lists from a stock made here: a volley leaving a turret or a pack of enemies
    // fills cells in the middle of play, and the first such crowd of a level would otherwise allocate then.
    overflowLists.resize(kStockLists);
    freeOverflow.reserve(kStockLists);
    for (uint32_t i = kStockLists; i-- > 0;) {
        overflowLists[i].reserve(kListRoom);
        freeOverflow.push_back(i);
    }
}

// Packs x into bits 0 to 20, y into 21 to 41 and z into 42 to 62, offset by kCoordLimit so
// negative coordinates fit. An offset value needing more than 21 bits would wrap onto another
// cell's key.
uint64_t PhysicsGrid::Key(const glm::ivec3& c) {
    const auto pack = [](int v) { return static_cast<uint64_t>(v + kCoordLimit) & 0x1FFFFFu; };
    return pack(c.x) | pack(c.y) << 21 | pack(c.z) << 42;
}

glm::ivec3 PhysicsGrid::CellOfKey(uint64_t key) {
    const auto unpack = [](uint64_t v) { return static_cast<int>(v & 0x1FFFFFu) - kCoordLimit; };
    return {unpack(key), unpack(key >> 21), unpack(key >> 42)};
}

uint64_t PhysicsGrid::Hash(uint64_t key) {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    return key;
}

// Linear probing, returning slots.size() for an absent key. The mask needs a power-of-two table,
// and the loop relies on the load limit in FindOrAdd to leave empty slots to stop at.
size_t PhysicsGrid::FindSlot(uint64_t key, uint64_t hash) const {
    const size_t mask = slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        if (slots[i].key == key) return i;
        if (slots[i].key == kEmpty) return slots.size();
    }
}

int64_t PhysicsGrid::DenseLimit() const {
    return std::min(kDenseMaxCells,
                    std::max(kDenseMinCells, kDenseFactor * static_cast<int64_t>(cellCount + 1)));
}

bool PhysicsGrid::GrowDense(const glm::ivec3& c) {
    if (denseDim.x == 0 && cellCount == 0) {
        Relayout(c, c);
        return true;
    }
    const glm::ivec3 lo = glm::min(denseLo, c);
    const glm::ivec3 hi = glm::max(denseLo + denseDim - 1, c);
    const GridRange exact{lo, hi};
    if (exact.CellCount() > DenseLimit()) return false;
    // Grow by half again on the sides that moved, so a scene filled in random order relays out rarely.
    GridRange wide = exact;
    // For example, with x covering 0 to 3, a new cell at 5 gives a margin of 3: x then covers 0 to
    // 8, and the low side stays put.
    const glm::ivec3 margin = (hi - lo + 1) / 2;
    for (int i = 0; i < 3; ++i) {
        if (c[i] < denseLo[i]) wide.lo[i] = std::max(lo[i] - margin[i], -kCoordLimit);
        if (c[i] > denseLo[i] + denseDim[i] - 1) wide.hi[i] = std::min(hi[i] + margin[i], kCoordLimit);
    }
    const GridRange& chosen = wide.CellCount() <= DenseLimit() ? wide : exact;
    Relayout(chosen.lo, chosen.hi);
    return true;
}

// The new box must contain every stored cell, whichever layout held it. Slots are copied whole, so
// their overflow indices stay valid.
void PhysicsGrid::Relayout(const glm::ivec3& lo, const glm::ivec3& hi) {
    const GridRange r{lo, hi};
    std::vector<Slot> grown(static_cast<size_t>(r.CellCount()));
    denseLo = lo;
    denseDim = hi - lo + 1;
    const auto place = [&](const Slot& s) { grown[DenseIndex(CellOfKey(s.key) - denseLo)] = s; };
    for (const Slot& s : dense)
        if (s.key != kEmpty) place(s);
    for (const Slot& s : slots)
        if (s.key != kEmpty) place(s);
    dense.swap(grown);
    slots.clear();
    slots.shrink_to_fit();
    hashed = false;
}

// Expects a key not yet in the table and at least one empty slot.
void PhysicsGrid::HashInsert(const Slot& s) {
    const size_t mask = slots.size() - 1;
    size_t i = Hash(s.key) & mask;
    while (slots[i].key != kEmpty)
        i = (i + 1) & mask;
    slots[i] = s;
    // The top hash bits pick the occupancy bit, while the low ones picked the slot. Bit 130, say,
    // is bit 2 of word 2.
    const uint64_t bit = Hash(s.key) >> (64 - kOccupancyBits);
    occupancy[bit >> 6] |= uint64_t{1} << (bit & 63);
}

void PhysicsGrid::ToHash() {
    // Room for twice the cells: the next Grow, which may go back to the flat array, waits for the count to
    // double, so a scene on the edge between the two never switches back and forth at every new cell.
    size_t size = 1024;
    // Caps the load at 35%, half of FindOrAdd's 70%. A table of 1024 slots is enough up to a
    // cellCount of 357, and then grows on adding the 717th cell.
    while ((cellCount + 1) * 20 > size * 7)
        size *= 2;
    slots.assign(size, Slot{});
    for (const Slot& s : dense)
        if (s.key != kEmpty) HashInsert(s);
    dense.clear();
    dense.shrink_to_fit();
    denseDim = glm::ivec3(0);
    hashed = true;
}

void PhysicsGrid::Grow() {
    // A scene that filled in since it went sparse gets its flat array back.
    if (used.CellCount() <= DenseLimit()) {
        Relayout(used.lo, used.hi);
        return;
    }
    std::vector<Slot> old(slots.size() * 2);
    old.swap(slots);
    for (const Slot& s : old)
        if (s.key != kEmpty) HashInsert(s);
}

PhysicsGrid::Slot& PhysicsGrid::FindOrAdd(const glm::ivec3& c) {
    if (!hashed) {
        const glm::ivec3 d = c - denseLo;
        const bool inside = denseDim.x != 0 && glm::all(glm::greaterThanEqual(d, glm::ivec3(0))) &&
                            glm::all(glm::lessThan(d, denseDim));
        if (!inside && !GrowDense(c)) ToHash();
    }
    Slot* s;
    if (!hashed) {
        s = &dense[DenseIndex(c - denseLo)];
        if (s->key != kEmpty) return *s;
    } else {
        const uint64_t key = Key(c);
        const size_t mask = slots.size() - 1;
        size_t i = Hash(key) & mask;
        for (; slots[i].key != kEmpty; i = (i + 1) & mask) {
            if (slots[i].key == key) return slots[i];
        }
        // Cells are never removed: a level reuses the same area over and over.
        if ((cellCount + 1) * 10 > slots.size() * 7) {
            Grow();
            // Grow moved everything and may have changed the layout, so the probe index is stale
            // and the search starts over.
            return FindOrAdd(c);
        }
        s = &slots[i];
        const uint64_t bit = Hash(key) >> (64 - kOccupancyBits);
        occupancy[bit >> 6] |= uint64_t{1} << (bit & 63);
    }
    s->key = Key(c);
    if (cellCount++ == 0) {
        used = {c, c};
    } else {
        used.lo = glm::min(used.lo, c);
        used.hi = glm::max(used.hi, c);
    }
    return *s;
}

void PhysicsGrid::Add(Slot& s, uint32_t item) {
    if (s.count < kInline) {
        s.items[s.count++] = item;
        return;
    }
    if (s.overflow == kNone) {
        // A list another cell gave back keeps what it had grown to: in play, crowds move from cell to cell
        // without making new lists.
        if (!freeOverflow.empty()) {
            s.overflow = freeOverflow.back();
            freeOverflow.pop_back();
        } else {
            s.overflow = static_cast<uint32_t>(overflowLists.size());
            overflowLists.emplace_back().reserve(kListRoom);
            freeOverflow.reserve(overflowLists.size());
        }
    }
    overflowLists[s.overflow].push_back(item);
    ++s.count;
}

// Removes one occurrence without keeping the order; an item that is not there changes nothing.
void PhysicsGrid::Erase(Slot& s, uint32_t item) {
    std::vector<uint32_t>* extra = s.overflow != kNone ? &overflowLists[s.overflow] : nullptr;
    const uint32_t inlined = s.count < kInline ? s.count : kInline;
    for (uint32_t k = 0; k < inlined; ++k) {
        if (s.items[k] != item) continue;
        // The last item fills the hole.
        if (extra != nullptr && !extra->empty()) {
            s.items[k] = extra->back();
            extra->pop_back();
        } else {
            s.items[k] = s.items[inlined - 1];
        }
        --s.count;
        ReleaseOverflow(s);
        return;
    }
    if (extra == nullptr) return;
    auto it = std::find(extra->begin(), extra->end(), item);
    if (it == extra->end()) return;
    *it = extra->back();
    extra->pop_back();
    --s.count;
    ReleaseOverflow(s);
}

void PhysicsGrid::ReleaseOverflow(Slot& s) {
    if (s.overflow == kNone || !overflowLists[s.overflow].empty()) return;
    freeOverflow.push_back(s.overflow);
    s.overflow = kNone;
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

// Needs the same range the item was inserted with, as no other cells are searched.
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
                // Find, unlike FindOrAdd, makes no cell for a missing one. An emptied cell keeps
                // its key and slot for reuse.
                if (const Slot* s = Find({x, y, z})) Erase(const_cast<Slot&>(*s), item);
            }
}

void PhysicsGrid::Move(uint32_t item, const GridRange& from, const GridRange& to) {
    if (IsOversized(from) || IsOversized(to)) {
        Remove(item, from);
        Insert(item, to);
        return;
    }
    // A collider crossing a cell edge keeps most of its cells: only the ones it left or entered change.
    const auto within = [](const GridRange& r, const glm::ivec3& c) {
        return glm::all(glm::greaterThanEqual(c, r.lo)) && glm::all(glm::lessThanEqual(c, r.hi));
    };
    ForEachCellIn(from, [&](const glm::ivec3& c) {
        if (within(to, c)) return;
        if (const Slot* s = Find(c)) Erase(const_cast<Slot&>(*s), item);
    });
    ForEachCellIn(to, [&](const glm::ivec3& c) {
        if (!within(from, c)) Add(FindOrAdd(c), item);
    });
}

}  // namespace engine
