#include "platform/object/object.h"

#include <atomic>

#include "platform/object/block_pool.h"

namespace engine {

// Engines run on several threads at once (the balance report), and ids stay unique across them.
static std::atomic<int> nextInstanceId{1};

Object::Object()
    : instanceId(nextInstanceId.fetch_add(1, std::memory_order_relaxed)),
      life(std::allocate_shared<Liveness>(PoolAllocator<Liveness>())) {
    life->target = this;
}

void* Object::operator new(std::size_t size) {
    return BlockPool::Take(size);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
    BlockPool::Give(p, size);
}

Object::~Object() {
    life->target = nullptr;
}

const std::string& Object::GetName() const {
    static const std::string empty;
    return empty;
}

}  // namespace engine
