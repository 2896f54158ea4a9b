#include "platform/routine/routine_scheduler.h"

#include <algorithm>
#include <string>

#include "platform/engine.h"
#include "platform/object/component.h"
#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/object/world.h"
#include "platform/storage/log.h"

namespace engine {

namespace {
// Unique per run, across engines, so a handle kept past its engine never names another routine. It makes the
// high bits of an id (the slot is in the low ones), so ids grow with the start order.
uint64_t nextRoutineSerial = 0;
// A host never checked yet: its first visit looks whatever the activity counter says.
constexpr uint64_t kNeverChecked = ~uint64_t{0};

bool HostActive(const Behaviour* host) {
    return host != nullptr && host->GetSceneObject().ActiveInHierarchy();
}

}  // namespace

RoutineScheduler::RoutineScheduler(Engine& owner) : engine(owner) {
    engine.GetWorld().AddDisableListener([this](Behaviour& b) { OnHostDisabled(b); });
}

RoutineScheduler::~RoutineScheduler() {
    // The world is gone already; nobody is told, the frames are only released.
    for (uint32_t i = 0; i < slotCount; ++i) {
        Task& task = Slot(i);
        if (Info(task).id == 0) continue;
        task.ended = true;
        task.stepping = false;
        ReleaseFrames(task);
    }
}

// ---- task slots
// --------------------------------------------------------------------------------------------

RoutineScheduler::Task* RoutineScheduler::NewTask() {
    if (freeSlots.empty()) {
        if (slotCount + kChunkSize > kSlotMask) return nullptr;
        chunks.push_back(std::make_unique<Task[]>(kChunkSize));
        infoChunks.push_back(std::make_unique<TaskInfo[]>(kChunkSize));
        for (uint32_t i = 0; i < kChunkSize; ++i)
            chunks.back()[i].slot = slotCount + i;
        // Lowest slot on top: routines started together sit together and are visited walking forwards.
        for (uint32_t i = slotCount + kChunkSize; i-- > slotCount;)
            freeSlots.push_back(i);
        slotCount += kChunkSize;
        MakeRoom();
    }
    const uint32_t slot = freeSlots.back();
    freeSlots.pop_back();
    Task& task = Slot(slot);
    TaskInfo& info = Info(task);
    info.id = (++nextRoutineSerial << kSlotBits) | slot;
    info.visitedPass = 0;
    task.wait = RoutineWaitKind::None;
    task.stepping = task.ended = task.polled = task.targetEnded = task.asleep = task.timeUnknown = false;
    task.waitFrame = -1;
    task.activityStamp = kNeverChecked;
    return &task;
}

// Everything the scheduler keeps per running routine gets room for every slot now, when a chunk of slots is
// made, instead of growing the first time a level has more routines out than before: a shot's effect giving
// itself back or an enemy's death would otherwise reach the heap in the middle of play. The lists only ever
// grow, and their room stays for the scheduler's life.
void RoutineScheduler::MakeRoom() {
    const size_t slots = slotCount;
    TaskInfo* const infos = infoChunks.back().get();
    for (uint32_t i = 0; i < kChunkSize; ++i) {
        // Routines seldom nest deeper than this; the few that do still grow theirs. Waiting on another
        // routine's handle is rare enough that its waiters' list is left to grow on its own.
        infos[i].stack.reserve(kFramesKept);
        infos[i].segments.reserve(1);
    }
    // Each running routine has one host, one queue entry of note and at most one pending sleep or wake.
    hosts.reserve(slots);
    visitList.reserve(slots);
    mergeScratch.reserve(slots);
    late.reserve(slots);
    woken.reserve(slots);
    deferred.reserve(slots);
    pendingSleeps.reserve(slots);
    lateWakes.reserve(slots);
    // A clock's queue is swept once stale entries outnumber the sleepers by this much (WakeDue).
    gameClock.heap.reserve(2 * slots + kStaleTimersKept);
    realClock.heap.reserve(2 * slots + kStaleTimersKept);
}

// The slot goes back to the pool; every queue entry still naming it turns stale.
void RoutineScheduler::Retire(Task& task) {
    const auto slot = static_cast<uint32_t>(Info(task).id & kSlotMask);
    Info(task).id = 0;
    Invalidate(task);
    task.top = {};
    Info(task).host.Reset();
    Info(task).hostKey = nullptr;
    Info(task).shared = nullptr;
    Info(task).stack.clear();  // capacities stay for the next routine in this slot
    Info(task).segments.clear();
    Info(task).waiters.clear();
    freeSlots.push_back(slot);
}

uint64_t RoutineScheduler::Stamp() const {
    // Both only grow, so the sum reads the same only while neither moved.
    return SceneObject::ActivityChanges() + invalidations;
}

uint64_t RoutineScheduler::StampFor(const Task& task) const {
    if (task.wait != RoutineWaitKind::NextFrame || task.activityStamp == kNeverChecked) return kUnstamped;
    return task.activityStamp + invalidations;
}

RoutineScheduler::Task* RoutineScheduler::Find(uint64_t id) const {
    const uint64_t slot = id & kSlotMask;
    if (id == 0 || slot >= slotCount) return nullptr;
    Task& task = Slot(static_cast<uint32_t>(slot));
    return Info(task).id == id ? &task : nullptr;
}

void RoutineScheduler::CountHost(const Behaviour* host, int change) {
    auto it = std::lower_bound(hosts.begin(), hosts.end(), host,
                               [](const auto& entry, const Behaviour* h) { return entry.first < h; });
    if (it != hosts.end() && it->first == host) {
        it->second += change;
        if (it->second <= 0) hosts.erase(it);
    } else if (change > 0) {
        hosts.insert(it, {host, change});
    }
}

bool RoutineScheduler::HasRoutines(const Behaviour* host) const {
    auto it = std::lower_bound(hosts.begin(), hosts.end(), host,
                               [](const auto& entry, const Behaviour* h) { return entry.first < h; });
    return it != hosts.end() && it->first == host;
}

// ---- starting and stopping --------------------------------------------------------------------------------

RoutineHandle RoutineScheduler::Start(Behaviour& host, Routine routine) {
    if (!routine) return {};
    if (host.IsDestroyed() || !host.GetSceneObject().ActiveInHierarchy()) {
        Log::Warning("Routine not started: \"" + host.GetName() + "\" is inactive", &host);
        return {};
    }
    Task* task = NewTask();
    if (task == nullptr) {
        Log::Error("Routine not started: too many routines are running", &host);
        return {};
    }
    Info(*task).host.Reset(&host);
    Info(*task).hostKey = &host;
    Info(*task).stack.push_back(routine.Release());
    task->top = Info(*task).stack.back();
    CountHost(&host, 1);
    ++running;
    const RoutineHandle handle(Info(*task).id);
    // A new routine is in no list yet: its first wait makes no entry stale.
    Task* const outerStart = startingTask;
    startingTask = task;
    Step(*task);
    startingTask = outerStart;
    return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    Task* task = Find(handle.Id());
    if (task == nullptr || task->ended) return;
    End(*task);
    ReleaseFrames(*task);
}

void RoutineScheduler::StopAll(const Behaviour& host) {
    if (!HasRoutines(&host)) return;
    for (uint32_t i = 0; i < slotCount; ++i) {
        Task& task = Slot(i);
        if (Info(task).id == 0 || task.ended || Info(task).hostKey != &host) continue;
        End(task);
        ReleaseFrames(task);
    }
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
    const Task* task = Find(handle.Id());
    return task != nullptr && !task->ended;
}

// ---- the resume phase
// --------------------------------------------------------------------------------------

void RoutineScheduler::ResumeAll() {
    const Time& time = engine.GetTime();
    const float dt = time.deltaTime;
    const float realDt = time.unscaledDeltaTime;
    const int frame = time.frameCount;
    ++pass;
    resuming = true;
    // Sleeps begun in an earlier frame count this frame's time; those begun in this one count from the next.
    StartPendingSleeps(frame, false);
    gameClock.now += dt;
    realClock.now += realDt;
    // A second phase in one frame resumes no frame wait: each began in this frame, in the first phase or
    // after it. The short path does not look at frames, so every entry goes the long way.
    againThisFrame = advancedFrame == frame;
    if (againThisFrame) ++invalidations;
    advancedFrame = frame;
    StartPendingSleeps(frame, true);
    woken.clear();
    WakeDue(gameClock, frame, dt);
    WakeDue(realClock, frame, realDt);
    MergeInto(visitList, late);
    MergeInto(visitList, woken);
    // Routines started from here on wait for the next frame: they already ran their first step.
    // The list is compacted as it is walked: each visit keeps at most one entry (the routine's next wait),
    // written at or before the place it was read from, and nothing else adds to it during the walk.
    Entry* const list = visitList.data();
    const size_t count = visitList.size();
    // `kept` in a register on the short path, handed to the member around the slow ones (Park files there).
    size_t keep = 0;
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = list[i];
        // The common case kept short and off the task record: a routine that waited a frame, its entry
        // known to hold, waits one again. The promise's kind still reads "a frame" (or nothing) from the
        // last suspension, and the entry stays valid as it is: it was the only one.
        const uint64_t before = invalidations;
        if (entry.stamp == SceneObject::ActivityChanges() + before) {
            Routine::Handle top = entry.top;  // not const: the browser build's handle resumes only as non-const
            resumingTask = entry.task;
            top.resume();
            resumingTask = nullptr;
            const auto& promise = top.promise();
            // Nothing stopped meanwhile (this routine included), else the task has the last word. A
            // routine that failed has run to its end: done() tells it.
            if (promise.kind <= RoutineWaitKind::NextFrame && !top.done() && invalidations == before) {
                if (keep != i) list[keep] = entry;
                ++keep;
                continue;
            }
            Task& task = *entry.task;
            task.stepping = true;
            kept = keep;
            passTask = &task;
            task.wait = RoutineWaitKind::None;
            bool goOn = AfterResume(task, top);
            while (goOn && !task.ended && task.top)
                goOn = Advance(task, task.top);
            passTask = nullptr;
            FinishStep(task);
            keep = kept;
            continue;
        }
        kept = keep;
        Visit(entry, dt, realDt, frame);
        keep = kept;
    }
    kept = keep;
    visitList.resize(kept);
    // Routines already passed whose awaited routine ended later in this phase go on in this frame too.
    for (size_t k = 0; k < lateWakes.size(); ++k) {
        Task* task = Find(lateWakes[k]);
        if (task == nullptr || task->ended || !task->targetEnded) continue;
        if (HostActive(Info(*task).host.Get())) {
            Step(*task);
        } else {
            End(*task);
            ReleaseFrames(*task);
        }
    }
    lateWakes.clear();
    resuming = false;
    MergeInto(visitList, late);
}

void RoutineScheduler::Visit(const Entry& entry, float dt, float realDt, int frame) {
    Task& task = *entry.task;
    if (task.ticket != entry.ticket) return;  // stopped, or waiting for something else by now
    // A host only goes inactive through something that bumps the activity counter; while the counter
    // stands, the last look still holds.
    const uint64_t activity = SceneObject::ActivityChanges();
    if (task.activityStamp != activity) {
        if (!HostActive(Info(task).host.Get())) {
            // A switched-off host whose own behaviour was disabled gets no disable hook; end it here.
            End(task);
            ReleaseFrames(task);
            return;
        }
        task.activityStamp = activity;
    }
    if (task.wait == RoutineWaitKind::Routine) Info(task).visitedPass = pass;
    // A frame or a time wait begun earlier in this same frame (from a first-frame hook or an update)
    // counts from the next frame on, so "next frame" never means "later in this one".
    // (The short path leaves a frame wait's waitFrame behind: in a later frame it is as far back as the true
    // one, and in a second phase of this frame every frame wait counts as begun in it.)
    const bool begunNow = task.wait == RoutineWaitKind::NextFrame ? againThisFrame || task.waitFrame == frame
                                                                  : task.waitFrame == frame;
    if ((begunNow && IsFrameWait(task.wait)) || !WaitOver(task, dt, realDt)) {
        // Just checked: the next visit may take the short path.
        Entry& keptEntry = visitList[kept++];
        keptEntry = entry;
        keptEntry.stamp = StampFor(task);
        return;
    }
    passTask = &task;
    Step(task);
    passTask = nullptr;
}

bool RoutineScheduler::IsFrameWait(RoutineWaitKind kind) {
    return kind == RoutineWaitKind::NextFrame || kind == RoutineWaitKind::GameSeconds ||
           kind == RoutineWaitKind::RealSeconds;
}

bool RoutineScheduler::WaitOver(Task& task, float dt, float realDt) const {
    switch (task.wait) {
        case RoutineWaitKind::GameSeconds:
        case RoutineWaitKind::RealSeconds:
            if (!task.polled) return true;  // woken from its queue: due
            Info(task).waited += task.wait == RoutineWaitKind::GameSeconds ? dt : realDt;
            return Info(task).waited + kWaitTolerance >= Info(task).seconds;
        case RoutineWaitKind::Routine:
            return task.targetEnded;
        case RoutineWaitKind::Shared:
            return Info(task).shared == nullptr || !Info(task).shared->attached;
        default:
            return true;
    }
}

// ---- filing waits -----------------------------------------------------------------------------------------

void RoutineScheduler::Park(Task& task) {
    // Filed from its own visit, the new entry takes the old one's place; from anywhere else, an old
    // entry may still stand in the list.
    if (&task == passTask || &task == startingTask)
        ++task.ticket;
    else
        Invalidate(task);
    task.polled = false;
    if (IsTimedWait(task.wait)) {
        // A disabled host (or one whose hooks are held back while a scene loads) would get no disable hook
        // if its object were switched off: such a routine is looked at every frame, as before.
        const Behaviour* host = Info(task).host.Get();
        if (host != nullptr && host->IsEnabled() && !engine.GetWorld().IsDeferred()) {
            Sleep(task);
            return;
        }
        task.polled = true;
    }
    Entry entry = EntryOf(task);
    if (&task == passTask) {
        // Its host was seen active at its stamp: the short path may take it from the next frame on.
        entry.stamp = StampFor(task);
        visitList[kept++] = entry;
    } else {
        late.push_back(entry);
    }
}

void RoutineScheduler::Sleep(Task& task) {
    Clock& clock = ClockOf(task);
    task.asleep = true;
    ++sleeping;
    ++clock.live;
    const Timer timer{0, Info(task).id, &task, task.ticket};
    if (advancedFrame == engine.GetTime().frameCount) {
        Info(task).due = clock.now + Info(task).seconds;
        PushTimer(clock, timer);
    } else {
        // Begun before this frame's resume phase: which clock reading it counts from is known only then.
        task.timeUnknown = true;
        pendingSleeps.push_back(timer);
    }
}

void RoutineScheduler::PushTimer(Clock& clock, Timer timer) {
    timer.due = Info(*timer.task).due;
    clock.heap.push_back(timer);
    std::push_heap(clock.heap.begin(), clock.heap.end(), Later);
}

bool RoutineScheduler::Later(const Timer& a, const Timer& b) {
    return a.due > b.due || (a.due == b.due && a.id > b.id);
}

void RoutineScheduler::StartPendingSleeps(int frame, bool afterAdvance) {
    size_t stillPending = 0;
    for (const Timer& t : pendingSleeps) {
        Task& task = *t.task;
        if (Info(task).id != t.id || task.ticket != t.ticket || !task.asleep) continue;  // stopped meanwhile
        if ((task.waitFrame == frame) != afterAdvance) {
            pendingSleeps[stillPending++] = t;
            continue;
        }
        Clock& clock = ClockOf(task);
        task.timeUnknown = false;
        Info(task).due = clock.now + Info(task).seconds;
        PushTimer(clock, t);
    }
    pendingSleeps.resize(stillPending);
}

void RoutineScheduler::WakeDue(Clock& clock, int frame, float dt) {
    // Entries of stopped routines stay until they come up; a queue that is mostly those is swept.
    if (clock.heap.size() > 2 * static_cast<size_t>(clock.live) + kStaleTimersKept) {
        std::erase_if(clock.heap, [this](const Timer& t) {
            return Info(*t.task).id != t.id || t.task->ticket != t.ticket || !t.task->asleep;
        });
        std::make_heap(clock.heap.begin(), clock.heap.end(), Later);
    }
    deferred.clear();
    while (!clock.heap.empty() && clock.heap.front().due <= clock.now + kWaitTolerance) {
        std::pop_heap(clock.heap.begin(), clock.heap.end(), Later);
        Timer t = clock.heap.back();
        clock.heap.pop_back();
        Task& task = *t.task;
        if (Info(task).id != t.id || task.ticket != t.ticket || !task.asleep) continue;
        if (task.waitFrame == frame) {
            // Begun in this frame's phase (a second phase in one frame): this frame's time does not count.
            Info(task).due += dt;
            deferred.push_back(t);
            continue;
        }
        task.asleep = false;
        --sleeping;
        --clock.live;
        woken.push_back(EntryOf(task));
    }
    for (const Timer& t : deferred)
        PushTimer(clock, t);
}

void RoutineScheduler::MergeInto(std::vector<Entry>& list, std::vector<Entry>& extra) {
    if (extra.empty()) return;
    // Stale entries go first: their slots may hold later routines by now, whose ids would mislead the merge.
    const auto stale = [](const Entry& e) { return e.task->ticket != e.ticket; };
    std::erase_if(extra, stale);
    // The order is told by the last live entry: a stale one at the end may name a free or reused slot.
    while (!list.empty() && stale(list.back()))
        list.pop_back();
    const auto byStart = [this](const Entry& a, const Entry& b) {
        return Info(*a.task).id < Info(*b.task).id;
    };
    std::sort(extra.begin(), extra.end(), byStart);
    if (!extra.empty() && !list.empty() && Info(*list.back().task).id > Info(*extra.front().task).id) {
        std::erase_if(list, stale);
        mergeScratch.clear();
        std::merge(list.begin(), list.end(), extra.begin(), extra.end(), std::back_inserter(mergeScratch),
                   byStart);
        list.swap(mergeScratch);
    } else {
        list.insert(list.end(), extra.begin(), extra.end());
    }
    extra.clear();
}

void RoutineScheduler::PollSleepersOf(const Behaviour& host) {
    if (!HasRoutines(&host)) return;
    for (uint32_t i = 0; i < slotCount; ++i) {
        Task& task = Slot(i);
        if (Info(task).id == 0 || task.ended || !task.asleep || Info(task).hostKey != &host) continue;
        Clock& clock = ClockOf(task);
        task.asleep = false;
        --sleeping;
        --clock.live;
        // The time it has slept so far, as the per-frame count would have summed it.
        Info(task).waited = task.timeUnknown ? 0.0 : clock.now - (Info(task).due - Info(task).seconds);
        task.timeUnknown = false;
        task.polled = true;
        Invalidate(task);
        late.push_back(EntryOf(task));
    }
}

// ---- stepping ---------------------------------------------------------------------------------------------

void RoutineScheduler::Step(Task& task) {
    task.stepping = true;
    bool goOn = true;
    const bool wasShared = task.wait == RoutineWaitKind::Shared;
    task.wait = RoutineWaitKind::None;
    if (wasShared) goOn = Attach(task, *Info(task).shared);
    while (goOn && !task.ended && task.top)
        goOn = Advance(task, task.top);
    FinishStep(task);
}

void RoutineScheduler::FinishStep(Task& task) {
    task.stepping = false;
    if (!task.ended && !task.top) End(task);
    if (task.ended) ReleaseFrames(task);
}

// Resumes the innermost frame once. True when the task should go straight on (a nested routine was entered
// or one has ended), false when it now waits.
bool RoutineScheduler::Advance(Task& task, Routine::Handle top) {
    top.promise().kind = RoutineWaitKind::None;
    top.resume();
    return AfterResume(task, top);
}

bool RoutineScheduler::AfterResume(Task& task, Routine::Handle top) {
    auto& promise = top.promise();
    if (promise.failed) {
        End(task);
        return false;
    }
    if (top.done()) {
        Info(task).stack.pop_back();
        task.top = Info(task).stack.empty() ? Routine::Handle{} : Info(task).stack.back();
        top.destroy();
        if (!Info(task).segments.empty() && Info(task).segments.back().base == Info(task).stack.size()) {
            Info(task).segments.back().state->finished = true;
            Info(task).segments.back().state->attached = false;
            Info(task).segments.pop_back();
        }
        return true;
    }
    switch (promise.kind) {
        case RoutineWaitKind::Nested:
            Info(task).stack.push_back(promise.child);
            task.top = promise.child;
            promise.child = {};
            return true;
        case RoutineWaitKind::Shared:
            return Attach(task, *promise.shared);
        case RoutineWaitKind::Routine: {
            Task* other = Find(promise.target);
            if (other == nullptr || other->ended) return true;
            Info(*other).waiters.push_back(Info(task).id);
            // Passed in this phase already: should the target end later in it, this one goes on in it too.
            if (&task == passTask) Info(task).visitedPass = pass;
            break;
        }
        default:
            break;
    }
    task.wait = promise.kind == RoutineWaitKind::None ? RoutineWaitKind::NextFrame : promise.kind;
    Info(task).seconds = promise.seconds;
    Info(task).target = promise.target;
    Info(task).waited = 0;
    task.waitFrame = engine.GetTime().frameCount;
    task.targetEnded = false;
    Park(task);
    return false;
}

bool RoutineScheduler::Attach(Task& task, SharedRoutineState& state) {
    if (state.finished) return true;
    if (state.attached) {
        task.wait = RoutineWaitKind::Shared;
        Info(task).shared = &state;
        Park(task);
        return false;
    }
    state.attached = true;
    Info(task).segments.push_back({Info(task).stack.size(), state.shared_from_this()});
    Info(task).stack.insert(Info(task).stack.end(), state.frames.begin(), state.frames.end());
    state.frames.clear();
    if (!Info(task).stack.empty()) task.top = Info(task).stack.back();
    return true;
}

void RoutineScheduler::End(Task& task) {
    if (task.ended) return;
    task.ended = true;
    Invalidate(task);  // its queue entries are stale from now on
    --running;
    if (task.asleep) {
        task.asleep = false;
        --sleeping;
        --ClockOf(task).live;
    }
    CountHost(Info(task).hostKey, -1);
    for (uint64_t id : Info(task).waiters) {
        Task* w = Find(id);
        if (w == nullptr || w->ended || w->wait != RoutineWaitKind::Routine ||
            Info(*w).target != Info(task).id)
            continue;
        w->targetEnded = true;
        if (resuming && Info(*w).visitedPass == pass) lateWakes.push_back(Info(*w).id);
    }
    Info(task).waiters.clear();
}

// A shared routine's frames go back to it, keeping their place; every other frame is destroyed, innermost
// first. Deferred while the task is inside its own step: its frame is still executing. An ended task's slot
// is free once its frames are gone.
void RoutineScheduler::ReleaseFrames(Task& task) {
    if (task.stepping || &task == resumingTask) return;
    while (!Info(task).stack.empty()) {
        if (!Info(task).segments.empty()) {
            Segment seg = std::move(Info(task).segments.back());
            Info(task).segments.pop_back();
            seg.state->frames.assign(Info(task).stack.begin() + static_cast<std::ptrdiff_t>(seg.base),
                                     Info(task).stack.end());
            Info(task).stack.resize(seg.base);
            seg.state->attached = false;
            continue;
        }
        Routine::Handle h = Info(task).stack.back();
        Info(task).stack.pop_back();
        h.destroy();
    }
    task.top = {};
    if (task.ended && Info(task).id != 0) Retire(task);
}

void RoutineScheduler::OnHostDisabled(Behaviour& host) {
    // Only the behaviour itself switched off while its object stays on: its routines go on. A destroyed
    // behaviour reaches here still enabled, its object switched off reaches here inactive.
    if (!host.IsEnabled() && host.GetSceneObject().ActiveInHierarchy()) {
        PollSleepersOf(host);
        return;
    }
    StopAll(host);
}

}  // namespace engine
