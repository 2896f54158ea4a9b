#include "platform/routine/routine.h"

#include <exception>
#include <string>

#include "platform/engine.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/storage/log.h"

namespace engine {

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
}

SharedRoutine::SharedRoutine(Routine routine) {
    if (!routine) return;
    state = std::make_shared<SharedRoutineState>();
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
