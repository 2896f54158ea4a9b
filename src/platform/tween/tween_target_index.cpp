#include "platform/tween/tween_target_index.h"

#include <utility>

namespace engine::tween_detail {

namespace {
constexpr size_t kFirstCapacity = 64;
}  // namespace

size_t TweenTargetIndex::Home(const void* target) const {
    // Targets are objects or fields a few words apart: the low bits carry little, so they are mixed up.
    const uint64_t bits = reinterpret_cast<uintptr_t>(target) >> 3;
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & (buckets.size() - 1);
}

size_t TweenTargetIndex::Find(const void* target) const {
    const size_t mask = buckets.size() - 1;
    size_t b = Home(target);
    while (buckets[b].target != nullptr && buckets[b].target != target)
        b = (b + 1) & mask;
    return b;
}

void TweenTargetIndex::Add(int32_t slot, const void* target) {
    if ((used + 1) * 2 > buckets.size()) Rehash(buckets.empty() ? kFirstCapacity : buckets.size() * 2);
    Bucket& b = buckets[Find(target)];
    if (b.target == nullptr) {
        b.target = target;
        b.head = -1;
        ++used;
    }
    Link& l = links[static_cast<size_t>(slot)];
    l.target = target;
    l.prev = -1;
    l.next = b.head;
    if (b.head >= 0) links[static_cast<size_t>(b.head)].prev = slot;
    b.head = slot;
}

void TweenTargetIndex::Unlink(int32_t slot) {
    Link& l = links[static_cast<size_t>(slot)];
    if (l.next >= 0) links[static_cast<size_t>(l.next)].prev = l.prev;
    if (l.prev >= 0) {
        links[static_cast<size_t>(l.prev)].next = l.next;
    } else {
        const size_t b = Find(l.target);
        buckets[b].head = l.next;
        if (l.next < 0) Erase(b);
    }
    l = Link{};
}

// Backward-shift deletion: later entries of the probe run move up, so no tombstones pile up as targets
// come and go for the whole game.
void TweenTargetIndex::Erase(size_t bucket) {
    const size_t mask = buckets.size() - 1;
    size_t hole = bucket;
    for (size_t b = (hole + 1) & mask; buckets[b].target != nullptr; b = (b + 1) & mask) {
        const size_t home = Home(buckets[b].target);
        // The entry may fill the hole when its home is not inside (hole, b], cyclically.
        if (((b - home) & mask) >= ((b - hole) & mask)) {
            buckets[hole] = buckets[b];
            hole = b;
        }
    }
    buckets[hole] = Bucket{};
    --used;
}

void TweenTargetIndex::Rehash(size_t capacity) {
    std::vector<Bucket> old = std::exchange(buckets, std::vector<Bucket>(capacity));
    for (const Bucket& b : old) {
        if (b.target != nullptr) buckets[Find(b.target)] = b;
    }
}

}  // namespace engine::tween_detail
