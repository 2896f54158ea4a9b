#include "platform/routine/routine.h"

#include <exception>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "platform/engine.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/storage/log.h"

namespace engine {

namespace {

// Frames are kept in lists by size class. The sanitizer build hands every frame to the heap, so a
// routine used after its end is still caught there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
#else
constexpr bool kPoolFrames = true;
#endif

constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 16;        // frames up to 1 KB; larger ones are rare and go to the heap
constexpr std::size_t kKeepPerClass = 256;  // what a burst leaves behind is bounded

struct FreeFrame {
    FreeFrame* next;
};

// Routines start and end on the engine's thread only. Nothing is handed back at exit: the kept frames
// are a bounded cache, and a routine ended by a late destructor still finds the lists in place.
class FramePool {
public:
    void* Take(std::size_t cls) {
        List& list = lists[cls];
        if (FreeFrame* f = list.head) {
            list.head = f->next;
            --list.count;
            return f;
        }
        return ::operator new((cls + 1) * kClassBytes);
    }
    void Give(void* frame, std::size_t cls) noexcept {
        List& list = lists[cls];
        if (list.count >= kKeepPerClass) {
            ::operator delete(frame);
            return;
        }
        list.head = new (frame) FreeFrame{list.head};
        ++list.count;
    }

private:
    struct List {
        FreeFrame* head = nullptr;
        std::size_t count = 0;
    };
    List lists[kClasses];
};

FramePool framePool;
static_assert(std::is_trivially_destructible_v<FramePool>, "the lists must outlive every routine");

std::size_t ClassOf(std::size_t size) {
    return (size + kClassBytes - 1) / kClassBytes - 1;
}

void* TakeBlock(std::size_t size) {
    const std::size_t cls = ClassOf(size);
    if (!kPoolFrames || size == 0 || cls >= kClasses) return ::operator new(size);
    return framePool.Take(cls);
}

void GiveBlock(void* block, std::size_t size) noexcept {
    const std::size_t cls = ClassOf(size);
    if (!kPoolFrames || size == 0 || cls >= kClasses) {
        ::operator delete(block);
        return;
    }
    framePool.Give(block, cls);
}

// A shared routine's state (with its count block) comes from the same lists as the frames.
template <typename T>
struct PooledAllocator {
    using value_type = T;
    PooledAllocator() = default;
    template <typename U>
    PooledAllocator(const PooledAllocator<U>&) noexcept {}  // NOLINT: rebinding, as allocators do
    T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GiveBlock(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PooledAllocator<U>&) const noexcept {
        return true;
    }
};

// Frame lists of ended shared routines, emptied but keeping their room for the next one. Never freed: a
// state destroyed by a late destructor still finds the list in place.
struct SpareFrameLists {
    static constexpr std::size_t kKeep = 64;
    std::vector<Routine::Handle> lists[kKeep];
    std::size_t count = 0;
};

SpareFrameLists& Spares() {
    static SpareFrameLists* spares = new SpareFrameLists;
    return *spares;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    return TakeBlock(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    GiveBlock(frame, size);
}

void Routine::promise_type::unhandled_exception() noexcept {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an error: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown error");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.Release();
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

Routine::Handle Routine::Release() noexcept {
    Handle h = handle;
    handle = {};
    return h;
}

SharedRoutineState::~SharedRoutineState() {
    // Innermost first, as the frames were entered.
    while (!frames.empty()) {
        Routine::Handle h = frames.back();
        frames.pop_back();
        h.destroy();
    }
    SpareFrameLists& spares = Spares();
    if (kPoolFrames && frames.capacity() > 0 && spares.count < SpareFrameLists::kKeep)
        spares.lists[spares.count++] = std::move(frames);
}

// Made in play (a reward screen's wait at a level's end): the state and its frame list come from the pools,
// so making one allocates nothing once a few have ended.
SharedRoutine::SharedRoutine(Routine routine) {
    if (!routine) return;
    state = std::allocate_shared<SharedRoutineState>(PooledAllocator<SharedRoutineState>());
    SpareFrameLists& spares = Spares();
    if (spares.count > 0) state->frames = std::move(spares.lists[--spares.count]);
    state->frames.push_back(routine.Release());
}

bool RoutineHandle::IsRunning() const {
    Engine* e = Engine::TryCurrent();
    return id != 0 && e != nullptr && e->Routines().IsRunning(*this);
}

void RoutineHandle::Stop() const {
    if (Engine* e = Engine::TryCurrent(); id != 0 && e != nullptr) e->Routines().Stop(*this);
}

static Routine RunShared(SharedRoutine routine) {
    co_await routine;
}

RoutineHandle StartRoutine(Behaviour& host, Routine routine) {
    return Engine::Current().Routines().Start(host, std::move(routine));
}

RoutineHandle StartRoutine(Behaviour& host, SharedRoutine routine) {
    return StartRoutine(host, RunShared(std::move(routine)));
}

void StopRoutine(const RoutineHandle& handle) {
    handle.Stop();
}

void StopAllRoutines(const Behaviour& host) {
    if (Engine* e = Engine::TryCurrent()) e->Routines().StopAll(host);
}

}  // namespace engine
