// Which tween slots carry each target, so that killing or asking by target walks that target's tweens
// only, not the whole pool. A table from target to the first slot of a list threaded through the slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::tween_detail {

class TweenTargetIndex {
public:
    // Gives slots [0, slots) a place in the lists; existing entries stay.
    void Resize(int32_t slots) { links.resize(static_cast<size_t>(slots)); }
    // Files `slot` under `target` (not null); the slot must not be filed already.
    void Add(int32_t slot, const void* target);
    // Takes `slot` out of its list; nothing when it is not filed.
    void Remove(int32_t slot) {
        if (links[static_cast<size_t>(slot)].target != nullptr) Unlink(slot);
    }
    // Calls `visit(slot)` for every slot filed under `target`, in no set order. `visit` must not
    // change the index.
    template <typename Visit>
    void ForEach(const void* target, Visit&& visit) const {
        if (used == 0 || target == nullptr) return;
        const Bucket& b = buckets[Find(target)];
        for (int32_t i = b.target == target ? b.head : -1; i >= 0; i = links[static_cast<size_t>(i)].next)
            visit(i);
    }
    size_t TargetCount() const { return used; }

private:
    struct Link {
        const void* target = nullptr;  // null: not filed
        int32_t prev = -1;
        int32_t next = -1;
    };
    struct Bucket {
        const void* target = nullptr;  // null: empty
        int32_t head = -1;
    };

    // The bucket holding `target`, or the empty one where it would go. Needs at least one empty bucket.
    size_t Find(const void* target) const;
    size_t Home(const void* target) const;
    void Unlink(int32_t slot);
    void Erase(size_t bucket);
    void Rehash(size_t capacity);

    std::vector<Link> links;      // one per pool slot
    std::vector<Bucket> buckets;  // open addressing, linear probing; a power of two, at most half full
    size_t used = 0;
};

}  // namespace engine::tween_detail
