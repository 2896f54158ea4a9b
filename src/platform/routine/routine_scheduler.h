// Runs the timed routines (routine.h) hosted on behaviours. The Engine owns it and calls ResumeAll once per
// frame, right after the updates; routines resume there in the order they were started.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/object/ref.h"
#include "platform/routine/routine.h"

namespace engine {

class Engine;

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step now. A routine started while routines are being resumed is resumed from the
    // next frame on. Refused (empty handle, one warning) when the host is destroyed or switched off.
    RoutineHandle Start(Behaviour& host, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Behaviour& host);
    bool IsRunning(const RoutineHandle& handle) const;
    int RunningCount() const { return running; }

    // The frame's resume phase.
    void ResumeAll();

    // A wait of game or real seconds ends once this much less has passed: frame times are floats, and
    // three frames of 0.1 s must end a 0.3 s wait.
    static constexpr double kWaitTolerance = 1e-5;

private:
    struct Segment {
        size_t base;  // index in the stack of the shared routine's outermost frame
        std::shared_ptr<SharedRoutineState> state;
    };
    struct Task {
        uint64_t id = 0;
        Ref<Behaviour> host;
        const Behaviour* hostKey = nullptr;
        std::vector<Routine::Handle> stack;  // outermost first; only the last one is ever resumed
        std::vector<Segment> segments;
        std::vector<uint64_t> waiters;
        RoutineWaitKind wait = RoutineWaitKind::None;
        float seconds = 0;
        double waited = 0;
        uint64_t target = 0;
        SharedRoutineState* shared = nullptr;
        int waitFrame = -1;  // frame in which the current wait began
        uint64_t startPass = 0;
        uint64_t visitedPass = 0;
        bool targetEnded = false;
        bool stepping = false;
        bool ended = false;
    };

    Task* Find(uint64_t id) const;
    void Step(Task& task);
    bool Advance(Task& task, Routine::Handle top);
    bool Attach(Task& task, SharedRoutineState& state);
    bool WaitOver(Task& task, float dt, float realDt) const;
    static bool IsFrameWait(RoutineWaitKind kind);
    void End(Task& task);
    void ReleaseFrames(Task& task);
    void OnHostDisabled(Behaviour& host);
    void Compact();

    Engine& engine;
    std::vector<std::unique_ptr<Task>> tasks;  // start order; ended ones leave at the end of the resume phase
    std::unordered_map<uint64_t, Task*> byId;
    std::unordered_map<const Behaviour*, int> perHost;
    std::deque<uint64_t> lateWakes;
    uint64_t pass = 0;
    bool resuming = false;
    int running = 0;
};

}  // namespace engine
