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
// Unique per run, across engines, so a handle kept past its engine never names another routine.
uint64_t nextRoutineId = 0;

bool HostActive(const Behaviour* host) {
    return host != nullptr && host->GetSceneObject().ActiveInHierarchy();
}
}  // namespace

RoutineScheduler::RoutineScheduler(Engine& owner) : engine(owner) {
    engine.GetWorld().AddDisableListener([this](Behaviour& b) { OnHostDisabled(b); });
}

RoutineScheduler::~RoutineScheduler() {
    // The world is gone already; nobody is told, the frames are only released.
    for (auto& t : tasks) {
        t->ended = true;
        t->stepping = false;
        ReleaseFrames(*t);
    }
}

RoutineHandle RoutineScheduler::Start(Behaviour& host, Routine routine) {
    if (!routine) return {};
    if (host.IsDestroyed() || !host.GetSceneObject().ActiveInHierarchy()) {
        Log::Warning("Routine not started: \"" + host.GetName() + "\" is inactive", &host);
        return {};
    }
    auto owned = std::make_unique<Task>();
    Task& task = *owned;
    task.id = ++nextRoutineId;
    task.host.Reset(&host);
    task.hostKey = &host;
    task.stack.push_back(routine.Release());
    tasks.push_back(std::move(owned));
    byId[task.id] = &task;
    ++perHost[&host];
    ++running;
    const RoutineHandle handle(task.id);
    Step(task);
    return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    Task* task = Find(handle.Id());
    if (task == nullptr || task->ended) return;
    End(*task);
    ReleaseFrames(*task);
}

void RoutineScheduler::StopAll(const Behaviour& host) {
    if (perHost.find(&host) == perHost.end()) return;
    for (size_t i = 0; i < tasks.size(); ++i) {
        Task& task = *tasks[i];
        if (task.ended || task.hostKey != &host) continue;
        End(task);
        ReleaseFrames(task);
    }
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
    const Task* task = Find(handle.Id());
    return task != nullptr && !task->ended;
}

RoutineScheduler::Task* RoutineScheduler::Find(uint64_t id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

void RoutineScheduler::ResumeAll() {
    const Time& time = engine.GetTime();
    const float dt = time.deltaTime;
    const float realDt = time.unscaledDeltaTime;
    ++pass;
    resuming = true;
    // Routines started from here on wait for the next frame: they already ran their first step.
    const size_t count = tasks.size();
    for (size_t i = 0; i < count; ++i) {
        Task& task = *tasks[i];
        if (task.ended) continue;
        task.visitedPass = pass;
        if (!HostActive(task.host.Get())) {
            // A switched-off host whose own behaviour was disabled gets no disable hook; end it here.
            End(task);
            ReleaseFrames(task);
            continue;
        }
        // A frame or a time wait begun earlier in this same frame (from a first-frame hook or an update)
        // counts from the next frame on, so "next frame" never means "later in this one".
        if (task.waitFrame == time.frameCount && IsFrameWait(task.wait)) continue;
        if (WaitOver(task, dt, realDt)) Step(task);
    }
    // Routines already passed whose awaited routine ended later in this phase go on in this frame too.
    while (!lateWakes.empty()) {
        Task* task = Find(lateWakes.front());
        lateWakes.pop_front();
        if (task == nullptr || task->ended || !task->targetEnded) continue;
        if (HostActive(task->host.Get())) {
            Step(*task);
        } else {
            End(*task);
            ReleaseFrames(*task);
        }
    }
    resuming = false;
    Compact();
}

bool RoutineScheduler::IsFrameWait(RoutineWaitKind kind) {
    return kind == RoutineWaitKind::NextFrame || kind == RoutineWaitKind::GameSeconds ||
           kind == RoutineWaitKind::RealSeconds;
}

bool RoutineScheduler::WaitOver(Task& task, float dt, float realDt) const {
    switch (task.wait) {
        case RoutineWaitKind::GameSeconds:
            task.waited += dt;
            return task.waited + kWaitTolerance >= task.seconds;
        case RoutineWaitKind::RealSeconds:
            task.waited += realDt;
            return task.waited + kWaitTolerance >= task.seconds;
        case RoutineWaitKind::Routine:
            return task.targetEnded;
        case RoutineWaitKind::Shared:
            return task.shared == nullptr || !task.shared->attached;
        default:
            return true;
    }
}

void RoutineScheduler::Step(Task& task) {
    task.stepping = true;
    bool goOn = true;
    const bool wasShared = task.wait == RoutineWaitKind::Shared;
    task.wait = RoutineWaitKind::None;
    if (wasShared) goOn = Attach(task, *task.shared);
    while (goOn && !task.ended && !task.stack.empty())
        goOn = Advance(task, task.stack.back());
    task.stepping = false;
    if (!task.ended && task.stack.empty()) End(task);
    if (task.ended) ReleaseFrames(task);
}

// Resumes the innermost frame once. True when the task should go straight on (a nested routine was entered
// or one has ended), false when it now waits.
bool RoutineScheduler::Advance(Task& task, Routine::Handle top) {
    auto& promise = top.promise();
    promise.kind = RoutineWaitKind::None;
    top.resume();
    if (promise.failed) {
        End(task);
        return false;
    }
    if (top.done()) {
        task.stack.pop_back();
        top.destroy();
        if (!task.segments.empty() && task.segments.back().base == task.stack.size()) {
            task.segments.back().state->finished = true;
            task.segments.back().state->attached = false;
            task.segments.pop_back();
        }
        return true;
    }
    switch (promise.kind) {
        case RoutineWaitKind::Nested:
            task.stack.push_back(promise.child);
            promise.child = {};
            return true;
        case RoutineWaitKind::Shared:
            return Attach(task, *promise.shared);
        case RoutineWaitKind::Routine: {
            Task* other = Find(promise.target);
            if (other == nullptr || other->ended) return true;
            other->waiters.push_back(task.id);
            break;
        }
        default:
            break;
    }
    task.wait = promise.kind == RoutineWaitKind::None ? RoutineWaitKind::NextFrame : promise.kind;
    task.seconds = promise.seconds;
    task.target = promise.target;
    task.waited = 0;
    task.waitFrame = engine.GetTime().frameCount;
    task.targetEnded = false;
    return false;
}

bool RoutineScheduler::Attach(Task& task, SharedRoutineState& state) {
    if (state.finished) return true;
    if (state.attached) {
        task.wait = RoutineWaitKind::Shared;
        task.shared = &state;
        return false;
    }
    state.attached = true;
    task.segments.push_back({task.stack.size(), state.shared_from_this()});
    task.stack.insert(task.stack.end(), state.frames.begin(), state.frames.end());
    state.frames.clear();
    return true;
}

void RoutineScheduler::End(Task& task) {
    if (task.ended) return;
    task.ended = true;
    --running;
    if (auto it = perHost.find(task.hostKey); it != perHost.end() && --it->second <= 0) perHost.erase(it);
    for (uint64_t id : task.waiters) {
        Task* w = Find(id);
        if (w == nullptr || w->ended || w->wait != RoutineWaitKind::Routine || w->target != task.id) continue;
        w->targetEnded = true;
        if (resuming && w->visitedPass == pass) lateWakes.push_back(w->id);
    }
    task.waiters.clear();
}

// A shared routine's frames go back to it, keeping their place; every other frame is destroyed, innermost
// first. Deferred while the task is inside its own step: its frame is still executing.
void RoutineScheduler::ReleaseFrames(Task& task) {
    if (task.stepping) return;
    while (!task.stack.empty()) {
        if (!task.segments.empty()) {
            Segment seg = std::move(task.segments.back());
            task.segments.pop_back();
            seg.state->frames.assign(task.stack.begin() + static_cast<std::ptrdiff_t>(seg.base),
                                     task.stack.end());
            task.stack.resize(seg.base);
            seg.state->attached = false;
            continue;
        }
        Routine::Handle h = task.stack.back();
        task.stack.pop_back();
        h.destroy();
    }
}

void RoutineScheduler::OnHostDisabled(Behaviour& host) {
    // Only the behaviour itself switched off while its object stays on: its routines go on. A destroyed
    // behaviour reaches here still enabled, its object switched off reaches here inactive.
    if (!host.IsEnabled() && host.GetSceneObject().ActiveInHierarchy()) return;
    StopAll(host);
}

void RoutineScheduler::Compact() {
    auto dead = std::remove_if(tasks.begin(), tasks.end(), [this](const std::unique_ptr<Task>& t) {
        if (!t->ended) return false;
        byId.erase(t->id);
        return true;
    });
    tasks.erase(dead, tasks.end());
}

}  // namespace engine
