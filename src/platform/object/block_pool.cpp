#include "platform/object/block_pool.h"

#include <type_traits>

namespace engine {

namespace {

// The sanitizer build hands every block to the heap, so an object used after its end is still caught there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolBlocks = false;
#else
constexpr bool kPoolBlocks = true;
#endif
#else
constexpr bool kPoolBlocks = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = BlockPool::kLargest / kGrain;
// A class keeps at least about 128 KB of blocks per thread, and at most as many as the thread had out at
// once: a field of 500 turrets cleared and built again is built from kept blocks, not from the heap, while
// what stays behind is never more than the thread's own high-water mark.
constexpr std::size_t kKeptBytes = 128 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct List {
    FreeBlock* head;
    std::size_t count;
    std::size_t out;   // taken and not yet given back here (blocks given back elsewhere stay counted)
    std::size_t peak;  // the most ever out at once
};

// Plain data, so it is there for every release on this thread, even one from a destructor that runs after
// the thread's own clean-up (`closed` then sends blocks straight back to the heap).
struct ThreadLists {
    List lists[kClasses];
    bool armed;
    bool closed;
};
static_assert(std::is_trivially_destructible_v<ThreadLists>);
thread_local constinit ThreadLists here{};

// Hands the kept blocks back to the heap when the thread ends.
struct Closer {
    ~Closer() {
        for (List& list : here.lists) {
            while (FreeBlock* b = list.head) {
                list.head = b->next;
                ::operator delete(b);
            }
            list.count = 0;
        }
        here.closed = true;
    }
};

void Arm() {
    thread_local Closer closer;
    (void)closer;
    here.armed = true;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

bool Pooled(std::size_t size) {
    return kPoolBlocks && size != 0 && size <= BlockPool::kLargest && !here.closed;
}

}  // namespace

void* BlockPool::Take(std::size_t size) {
    if (!kPoolBlocks || size == 0 || size > kLargest) return ::operator new(size);
    // Always the class's full size, even after this thread's lists are closed: the block may be given back
    // on another thread, whose list hands it out for anything of its class.
    const std::size_t cls = ClassOf(size);
    List& list = here.lists[cls];
    if (here.closed) return ::operator new((cls + 1) * kGrain);
    if (++list.out > list.peak) list.peak = list.out;
    if (FreeBlock* b = list.head) {
        list.head = b->next;
        --list.count;
        return b;
    }
    return ::operator new((cls + 1) * kGrain);
}

void BlockPool::Give(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    const std::size_t cls = ClassOf(size);
    if (!Pooled(size)) {
        ::operator delete(block);
        return;
    }
    List& list = here.lists[cls];
    if (list.out > 0) --list.out;
    const std::size_t least = kKeptBytes / ((cls + 1) * kGrain);
    if (list.count >= (list.peak > least ? list.peak : least)) {
        ::operator delete(block);
        return;
    }
    if (!here.armed) Arm();
    list.head = ::new (block) FreeBlock{list.head};
    ++list.count;
}

bool BlockPool::Recycles() { return kPoolBlocks; }

std::size_t BlockPool::KeptHere() {
    std::size_t n = 0;
    for (const List& list : here.lists)
        n += list.count;
    return n;
}

}  // namespace engine
