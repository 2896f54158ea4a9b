// Recycled small blocks for what the engine makes and drops by the thousand (objects, components, their
// liveness records, routine frames): a block given back is handed out again for the next one of its size
// instead of going to the heap. Lists are kept per thread, so engines on several threads never share one.
#pragma once

#include <cstddef>
#include <new>

namespace engine {

class BlockPool {
public:
    // Blocks of up to this many bytes are recycled; larger ones go to the heap and back.
    static constexpr std::size_t kLargest = 1024;

    // Room for `size` bytes, aligned as operator new aligns.
    static void* Take(std::size_t size);
    // Gives back a block taken with the same `size`, on any thread.
    static void Give(void* block, std::size_t size) noexcept;
    // Blocks waiting in this thread's lists (for checks).
    static std::size_t KeptHere();
    // False in the sanitizer build, where every block goes to the heap and back.
    static bool Recycles();
};

// For std::allocate_shared and small containers: anything up to kLargest bytes comes from the pool.
template <typename T>
class PoolAllocator {
public:
    using value_type = T;
    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                      "over-aligned types need their own heap");
        if (n > BlockPool::kLargest / sizeof(T)) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(BlockPool::Take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n > BlockPool::kLargest / sizeof(T))
            ::operator delete(p);
        else
            BlockPool::Give(p, n * sizeof(T));
    }

    template <typename U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
