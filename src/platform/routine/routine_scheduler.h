// Runs the timed routines (routine.h) hosted on behaviours. The Engine owns it and calls ResumeAll once per
// frame, right after the updates; routines resume there in the order they were started. Routines that wait
// seconds sleep in a queue ordered by wake time and cost nothing per frame until they are due.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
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
    // Routines asleep in the wake-time queue (looked at only once due).
    int SleepingCount() const { return sleeping; }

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
    // One routine, in a pooled slot that is reused once it has ended: what the resume phase reads on every
    // visit, packed so that two routines share a cache line; the rest is in its TaskInfo.
    struct Task {
        Routine::Handle top;         // innermost frame, the only one ever resumed
        uint64_t activityStamp = 0;  // SceneObject::ActivityChanges() when the host was last seen active
        uint32_t ticket = 0;         // bumped at every new wait: queue entries holding another are stale
        int32_t waitFrame = -1;  // frame in which the current wait began (a frame wait: or an earlier one)
        uint32_t slot = 0;
        RoutineWaitKind wait = RoutineWaitKind::None;
        bool stepping = false;  // a whole byte: set and cleared around every resume
        bool ended : 1 = false;
        bool polled : 1 = false;  // a timed wait checked at every visit instead of sleeping in the queue
        bool targetEnded : 1 = false;
        bool asleep : 1 = false;       // in a clock's queue (or about to be)
        bool timeUnknown : 1 = false;  // asleep, but the frame its wait counts from has not been resumed yet
    };
    struct TaskInfo {
        uint64_t id = 0;  // 0 while the slot is free; grows with the start order
        uint64_t visitedPass = 0;
        float seconds = 0;
        double waited = 0;  // polled timed waits
        double due = 0;     // asleep: clock reading at which the wait is over
        uint64_t target = 0;
        SharedRoutineState* shared = nullptr;
        const Behaviour* hostKey = nullptr;
        Ref<Behaviour> host;
        std::vector<Routine::Handle> stack;  // outermost first
        std::vector<Segment> segments;
        std::vector<uint64_t> waiters;
    };
    // A visit-list entry carries what the common visit needs (the frame to resume), so a routine waiting a
    // frame is resumed without reading its task. A frame wait's entry
    // holds in `stamp` the Stamp() at which it was last known to hold (ticket current, host active);
    // while Stamp() still reads the same, nothing can have stopped the routine or switched its host off.
    // Other waits' entries are unstamped and always go the long way.
    struct Entry {
        Routine::Handle top;
        Task* task;
        uint64_t stamp;
        uint32_t ticket;
    };
    struct Timer {
        double due;
        uint64_t id;
        Task* task;
        uint32_t ticket;
    };
    // A clock of game or of real time, summed from the frame times, with the routines asleep on it.
    struct Clock {
        double now = 0;
        std::vector<Timer> heap;  // min-heap by due time, then start order; stale entries wait to come up
        int live = 0;             // routines asleep on it
    };

    static constexpr int kSlotBits = 24;
    static constexpr uint64_t kSlotMask = (uint64_t{1} << kSlotBits) - 1;
    static constexpr uint32_t kChunkSize = 256;
    static constexpr size_t kFramesKept = 4;  // a slot's room for nested frames
    static constexpr size_t kStaleTimersKept = 64;

    // Moves whenever an entry may have turned stale without its own visit knowing: a routine stopped, a
    // wait filed from outside its visit, a host switched off (through the activity counter).
    uint64_t Stamp() const;
    static constexpr uint64_t kUnstamped = ~uint64_t{0};
    // An entry for the task's current wait, to be checked at its first visit.
    static Entry EntryOf(Task& task) { return {task.top, &task, kUnstamped, task.ticket}; }
    // The stamp of the task's entry just filed or checked in its own visit.
    uint64_t StampFor(const Task& task) const;
    // Turns every entry naming the task stale.
    void Invalidate(Task& task) {
        ++task.ticket;
        ++invalidations;
    }
    Task* Find(uint64_t id) const;
    Task& Slot(uint32_t slot) const { return chunks[slot / kChunkSize][slot % kChunkSize]; }
    TaskInfo& Info(const Task& task) const {
        return infoChunks[task.slot / kChunkSize][task.slot % kChunkSize];
    }
    Task* NewTask();
    void MakeRoom();
    void Retire(Task& task);
    // `entry` is the walked list's own, at or after where the walk keeps entries.
    void Visit(const Entry& entry, float dt, float realDt, int frame);
    void Step(Task& task);
    void FinishStep(Task& task);
    bool Advance(Task& task, Routine::Handle top);
    // What follows one resume of the innermost frame; Advance without the resume.
    bool AfterResume(Task& task, Routine::Handle top);
    bool Attach(Task& task, SharedRoutineState& state);
    bool WaitOver(Task& task, float dt, float realDt) const;
    static bool IsFrameWait(RoutineWaitKind kind);
    static bool IsTimedWait(RoutineWaitKind kind) {
        return kind == RoutineWaitKind::GameSeconds || kind == RoutineWaitKind::RealSeconds;
    }
    Clock& ClockOf(const Task& task) {
        return task.wait == RoutineWaitKind::RealSeconds ? realClock : gameClock;
    }
    // Files a task that has just begun a wait: asleep in its clock's queue, or in the visit list.
    void Park(Task& task);
    void Sleep(Task& task);
    void WakeDue(Clock& clock, int frame, float dt);
    void PushTimer(Clock& clock, Timer timer);
    static bool Later(const Timer& a, const Timer& b);
    void StartPendingSleeps(int frame, bool afterAdvance);
    // Adds `extra` (emptied) to `list`, both in start order afterwards.
    void MergeInto(std::vector<Entry>& list, std::vector<Entry>& extra);
    // A host switched off while its own behaviour is disabled gets no disable hook; its sleeping routines
    // are visited every frame from then on so they end in the frame that notices, as the others do.
    void PollSleepersOf(const Behaviour& host);
    void End(Task& task);
    void ReleaseFrames(Task& task);
    void OnHostDisabled(Behaviour& host);
    void CountHost(const Behaviour* host, int change);
    bool HasRoutines(const Behaviour* host) const;

    Engine& engine;
    std::vector<std::unique_ptr<Task[]>> chunks;
    std::vector<std::unique_ptr<TaskInfo[]>> infoChunks;
    std::vector<uint32_t> freeSlots;
    uint32_t slotCount = 0;
    // Routines visited in the coming resume phase, in start order; `late` collects those filed out of
    // that order (started, or woken after their turn) and is merged in at the end of the phase.
    std::vector<Entry> visitList;
    size_t kept = 0;  // entries of visitList kept so far by the walk of the resume phase
    std::vector<Entry> late;
    std::vector<Entry> woken;
    std::vector<Entry> mergeScratch;
    std::vector<Timer> deferred;
    std::vector<Timer> pendingSleeps;  // sleeps begun before this frame's resume phase
    Clock gameClock;
    Clock realClock;
    int advancedFrame = -1;                               // frame whose time the clocks last took in
    std::vector<std::pair<const Behaviour*, int>> hosts;  // running routines per host, sorted by pointer
    std::vector<uint64_t> lateWakes;
    Task* passTask = nullptr;      // the task the resume pass is stepping in order
    Task* resumingTask = nullptr;  // resumed by the pass's short path: its frames stay until it returns
    Task* startingTask = nullptr;  // in its first step, inside Start
    uint64_t invalidations = 0;    // see Stamp()
    uint64_t pass = 0;
    bool resuming = false;
    bool againThisFrame = false;  // this resume phase is not the frame's first
    int running = 0;
    int sleeping = 0;
};

}  // namespace engine
