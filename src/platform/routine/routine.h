// Timed routines: C++20 coroutines that the RoutineScheduler runs on a host behaviour.
// A Routine owns its coroutine until it is started (or awaited); from then on the scheduler owns it.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Behaviour;
class RoutineScheduler;

enum class RoutineWaitKind : uint8_t { None, NextFrame, GameSeconds, RealSeconds, Routine, Nested, Shared };

class SharedRoutineState;

// The coroutine type: `engine::Routine Foo() { co_await engine::NextFrame(); }`.
class Routine {
public:
    struct promise_type {
        // What the routine waits for when it suspends; written by the awaiters, read by the scheduler.
        RoutineWaitKind kind = RoutineWaitKind::None;
        float seconds = 0;
        uint64_t target = 0;
        std::coroutine_handle<promise_type> child;
        SharedRoutineState* shared = nullptr;
        bool failed = false;

        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Nothing may leave the frame loop: the error is logged and the whole routine ends.
        void unhandled_exception() noexcept;

        // A shot or a death starts a routine, so frames come from per-size free lists instead of the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(other.Release()) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // False for a moved-from or default routine.
    explicit operator bool() const { return static_cast<bool>(handle); }
    // Hands the coroutine over; this Routine is empty afterwards.
    Handle Release() noexcept;

    // `co_await Nested()`: runs the routine to its end before the caller goes on.
    struct NestedAwaiter {
        Routine& routine;
        bool await_ready() const noexcept { return !routine.handle; }
        void await_suspend(Handle caller) noexcept {
            caller.promise().kind = RoutineWaitKind::Nested;
            caller.promise().child = routine.Release();
        }
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() & noexcept { return {*this}; }
    NestedAwaiter operator co_await() && noexcept { return {*this}; }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

// Waits until the next frame's resume phase. It leaves the promise as it is: the scheduler resumes with the
// kind cleared (or still reading "a frame"), and a suspension that names no other wait is a frame wait. The
// most common wait thus costs the routine nothing but the suspension itself.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle) const noexcept {}
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time (scaled; frozen at time scale 0). At most zero resumes on the next frame.
// Counting starts with the frame after the one the wait began in. Reusable: it holds no countdown.
struct WaitForSeconds {
    float seconds = 0;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().kind = RoutineWaitKind::GameSeconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// As WaitForSeconds, in real (unscaled) time: it goes on while the game is paused.
struct WaitForSecondsRealtime {
    float seconds = 0;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().kind = RoutineWaitKind::RealSeconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Names one started routine. Empty when the start was refused. Awaiting it waits until that routine ended
// (by itself, stopped, or with its host); an ended or empty one continues at once.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
    uint64_t Id() const { return id; }
    bool IsRunning() const;
    // Ends the routine now; an ended one (or an empty handle) is left alone.
    void Stop() const;

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().kind = RoutineWaitKind::Routine;
        h.promise().target = id;
    }
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(uint64_t routineId) : id(routineId) {}
    uint64_t id = 0;
};

// Frames of a shared routine while no running routine holds them.
class SharedRoutineState : public std::enable_shared_from_this<SharedRoutineState> {
public:
    ~SharedRoutineState();
    // Outermost first.
    std::vector<Routine::Handle> frames;
    bool attached = false;
    bool finished = false;
};

// A routine several holders can start in turn. Stopping the engine routine that runs it does not destroy it:
// it keeps its place, and the next start continues right after the wait it was in (a first start runs it
// from the beginning). Once it has run to its end, starting or awaiting it again continues at once.
// While one running routine holds it, another that awaits it waits until it is let go.
class SharedRoutine {
public:
    SharedRoutine() = default;
    SharedRoutine(Routine routine);  // NOLINT: a routine is a step object wherever one is asked for
    bool IsFinished() const { return !state || state->finished; }
    explicit operator bool() const { return static_cast<bool>(state); }

    struct Awaiter {
        SharedRoutineState* state;
        bool await_ready() const noexcept { return state == nullptr || state->finished; }
        void await_suspend(Routine::Handle h) const noexcept {
            h.promise().kind = RoutineWaitKind::Shared;
            h.promise().shared = state;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const noexcept { return {state.get()}; }

private:
    std::shared_ptr<SharedRoutineState> state;
};

// Starts `routine` on `host`: its first step runs inside this call. Refused on a destroyed host or one whose
// object is switched off (empty handle, one warning).
RoutineHandle StartRoutine(Behaviour& host, Routine routine);
RoutineHandle StartRoutine(Behaviour& host, SharedRoutine routine);
void StopRoutine(const RoutineHandle& handle);
void StopAllRoutines(const Behaviour& host);

}  // namespace engine
