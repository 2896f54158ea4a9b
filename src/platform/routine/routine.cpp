#include "platform/routine/routine.h"

#include <exception>
#include <memory>
#include <new>
#include <string>

#include "platform/engine.h"
#include "platform/object/block_pool.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/storage/log.h"

namespace engine {

namespace {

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
    return BlockPool::Take(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    BlockPool::Give(frame, size);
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
    if (BlockPool::Recycles() && frames.capacity() > 0 && spares.count < SpareFrameLists::kKeep)
        spares.lists[spares.count++] = std::move(frames);
}

// Made in play (a reward screen's wait at a level's end): the state and its frame list come from the pools,
// so making one allocates nothing once a few have ended.
SharedRoutine::SharedRoutine(Routine routine) {
    if (!routine) return;
    state = std::allocate_shared<SharedRoutineState>(PoolAllocator<SharedRoutineState>());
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
