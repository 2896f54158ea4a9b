#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>

#include "platform/engine.h"
#include "platform/storage/log.h"

namespace engine {

using namespace tween_detail;

namespace {
uint32_t nextSerial = 1;
// A swipe of a full grid moves every platform at once: one sequence per platform (a slide and a shake),
// all inside the swipe's own sequence, made in the same frame. The lists below are kept at that size from
// the manager's creation, so a level's first swipes take nothing new from the heap.
constexpr size_t kChildRoom = 32;  // children of one sequence
constexpr size_t kListStock = 40;  // children lists and shake offset lists ready for use at once
constexpr size_t kShakeRoom = 16;  // offsets of a shake of up to a second and a half at ten a second
constexpr size_t kPendingRoom = 256;  // tweens made in one frame: four or so per platform of a swipe
constexpr size_t kActiveRoom = 1024;  // running tweens: one pool chunk
constexpr size_t kDeadRoom = 256;     // tweens killed while callbacks run: a swipe's sequences and children
constexpr std::ptrdiff_t kPrefetchAhead = 16;

// Until the first entry is dropped the list stays where it is: nothing to copy.
template <typename Entry>
[[gnu::always_inline]] inline void Keep(Entry*& out, const Entry* it) {
    if (out != it) *out = *it;
    ++out;
}

bool IsLive(State s) {
    return s == State::Pending || s == State::Running || s == State::Completed;
}
}  // namespace

// While any operation that runs callbacks is on the stack, killed slots wait in `dead`: a callback may kill
// the very tween whose code is running, and its slot must not be reused under it.
struct TweenManager::Busy {
    TweenManager& m;
    explicit Busy(TweenManager& manager) : m(manager) { ++m.busy; }
    ~Busy() {
        if (--m.busy == 0) m.ReleaseDead();
    }
};

TweenManager::TweenManager(Engine& owner) : engine(owner), serial(nextSerial++), previous(current) {
    current = this;
    pending.reserve(kPendingRoom);
    active.reserve(kActiveRoom);
    dead.reserve(kDeadRoom);
    killList.reserve(kDeadRoom);
    // Twice the lists made: released lists come back here even when more than the stock were out at once.
    childStock.reserve(2 * kListStock);
    shakeStock.reserve(2 * kListStock);
    for (size_t i = 0; i < kListStock; ++i) {
        childStock.emplace_back().reserve(kChildRoom);
        shakeStock.emplace_back().reserve(kShakeRoom);
    }
}

std::vector<Vector3> TweenManager::TakeShakeList() {
    if (shakeStock.empty()) return {};
    std::vector<Vector3> list = std::move(shakeStock.back());
    shakeStock.pop_back();
    return list;
}

TweenManager::~TweenManager() {
    current = previous;
    // Teardown runs no callbacks: the objects they would touch are already gone.
    for (int32_t i = 0; i < slotCount; ++i) {
        ResetSetter(Node(i), Cold(i));
        Cold(i).getter.Reset();
    }
}

void TweenManager::Grow() {
    hot.emplace_back(new TweenNode[kChunkSize]);
    cold.emplace_back(new TweenCold[kChunkSize]);
    int32_t first = slotCount;
    slotCount += kChunkSize;
    byLife.Resize(slotCount);
    byKey.Resize(slotCount);
    // Room for every slot: a release never grows the stack. Lowest index on top, so new tweens fill the
    // pool in order and the update walks memory forwards.
    freeSlots.resize(static_cast<size_t>(slotCount));
    for (int32_t i = slotCount - 1; i >= first; --i)
        freeSlots[freeCount++] = i;
}

// Makes the room the inline path needs (a new chunk of slots, a longer pending list), then takes it.
int32_t TweenManager::AllocateSlow(uint16_t flags) {
    if (freeCount == 0) Grow();
    if (pending.size() == pending.capacity()) pending.reserve(std::max(2 * pending.capacity(), kPendingRoom));
    return Allocate(flags);
}

// Inline: the kill of a plain tween is little more than this.
[[gnu::always_inline]] inline void TweenManager::Release(int32_t i) {
    TweenNode& n = Node(i);
    TweenCold& c = Cold(i);
    const bool coldUsed = n.flags & kCold;
    // Only blendable tweens write it, and it sits lines away from the rest of what a release resets.
    if (n.flags & kBlendable) c.spill.lastT = 0;
    ResetSetter(n, c);
    // Field by field: a whole-node reset compiles to a string store, slow to start for a cache line.
    static_assert(sizeof(TweenNode) == 64, "a field added to TweenNode needs its reset here");
    n.loopTime = n.duration = n.invDuration = n.loopBase = 0;
    n.step = nullptr;
    n.flags = 0;
    n.ease = Ease::Unset;
    n.state = State::Free;
    ++n.generation;
    std::memset(n.data, 0, sizeof(n.data));
    c.life = nullptr;
    c.loopIndex = 0;
    c.delay = 0;
    c.loops = 1;
    c.loopType = LoopType::Restart;
    c.parent = -1;
    c.getter.Reset();
    c.startup = nullptr;
    c.valueKind = 0;
    if (coldUsed) ReleaseCold(i);
    freeSlots[freeCount++] = i;
}

// Out of line: most tweens use nothing of their cold part but the getter, and their release saves no
// registers for this.
void TweenManager::ReleaseCold(int32_t i) {
    TweenCold& c = Cold(i);
    Untarget(i);
    c.lifeHold.reset();
    c.key = nullptr;
    c.onStart = nullptr;
    c.onUpdate = nullptr;
    c.onStepComplete = nullptr;
    c.onComplete = nullptr;
    c.onKill = nullptr;
    // Lists with room go back to the stock for the next sequence or shake, whatever its slot.
    if (c.children.capacity() > 0) {
        c.children.clear();
        childStock.push_back(std::move(c.children));
        c.children = {};
    }
    if (c.shakeOffsets.capacity() > 0) {
        c.shakeOffsets.clear();
        shakeStock.push_back(std::move(c.shakeOffsets));
        c.shakeOffsets = {};
    }
    c.lastAppendStart = 0;
}

void TweenManager::ReleaseDead() {
    for (int32_t i : dead)
        Release(i);
    dead.clear();
}

bool TweenManager::Alive(int32_t index, uint32_t generation) {
    return Resolve(index, generation) >= 0;
}

bool TweenManager::TargetLost(int32_t index) {
    const TweenCold& c = Cold(index);
    return c.life != nullptr && c.life->target == nullptr;
}

double TweenManager::Position(int32_t index) {
    const TweenNode& n = Node(index);
    const TweenCold& c = Cold(index);
    return double(c.delay) + double(c.loopIndex) * n.duration + n.loopTime;
}

double TweenManager::Total(int32_t index) {
    const TweenNode& n = Node(index);
    const TweenCold& c = Cold(index);
    if (n.duration <= 0) return c.delay;
    if (c.loops < 0) return std::numeric_limits<double>::infinity();
    return double(c.delay) + double(n.duration) * std::max(c.loops, 1);
}

float TweenManager::TotalDuration(int32_t index) {
    return static_cast<float>(Total(index));
}

bool TweenManager::Fire(int32_t index, uint32_t generation, TweenCallback TweenCold::*slot) {
    if (!(Node(index).flags & kCold)) return Alive(index, generation);
    TweenCold& c = Cold(index);
    if (c.*slot) {
        // Moved out while it runs: the callback may replace itself or kill its tween.
        TweenCallback fn = std::move(c.*slot);
        c.*slot = nullptr;
        fn();
        if (Node(index).generation == generation && !(c.*slot)) c.*slot = std::move(fn);
    }
    return Alive(index, generation);
}

void TweenManager::PromotePending() {
    for (const Entry& e : pending) {
        TweenNode& n = Node(e.index);
        if (n.generation != e.generation || n.state != State::Pending) continue;
        n.state = State::Running;
        // A tween joins a sequence only while pending, and starts running with it there and then.
        const TweenCold& c = Cold(e.index);
        assert(c.parent < 0);
        active.push_back({&n, c.life, e.generation, e.index});
    }
    pending.clear();
}

int TweenManager::RunningCount() const {
    int count = 0;
    for (const Running& r : active) {
        count += r.node->generation == r.generation && r.node->state == State::Running;
    }
    return count;
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    Busy guard(*this);
    PromotePending();
    // Nothing adds to the list while it is walked (new tweens wait in `pending`), so it is compacted in
    // place. Walked by pointers, with the slot index read only on the slow paths: fewer values live across
    // the setter call, so the loop keeps them in registers.
    Running* out = active.data();
    const Running* const end = active.data() + active.size();
    const Running* it = active.data();
    // A running tween reads only its node's line, a stride the hardware does not fetch ahead on its own in a
    // long list; the last few have nothing left to fetch.
    const Running* const fetchEnd = active.size() > kPrefetchAhead ? end - kPrefetchAhead : it;
    for (; it < fetchEnd; ++it) {
        __builtin_prefetch(it[kPrefetchAhead].node, 1);
        if (Advance(*it, deltaTime, unscaledDeltaTime)) Keep(out, it);
    }
    for (; it != end; ++it) {
        if (Advance(*it, deltaTime, unscaledDeltaTime)) Keep(out, it);
    }
    active.resize(static_cast<size_t>(out - active.data()));
}

namespace {
// A node's flags, ease, state and generation read as one word: the update tells the common case (this
// very tween, running, started, forwards, scaled time, no update callback) with one test.
constexpr int kStateShift = 24;
constexpr int kGenerationShift = 32;
static_assert(offsetof(TweenNode, flags) + 2 == offsetof(TweenNode, ease) &&
                  offsetof(TweenNode, ease) + 1 == offsetof(TweenNode, state) &&
                  offsetof(TweenNode, state) + 1 == offsetof(TweenNode, generation) &&
                  sizeof(TweenNode::generation) == 4,
              "the state word needs flags, ease, state and generation side by side");
uint64_t StateWord(const TweenNode& n) {
    uint64_t word;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(&n) + offsetof(TweenNode, flags), sizeof word);
    return word;
}
// The state word's generation and state of this very tween, running.
uint64_t AliveWord(uint32_t generation) {
    constexpr uint64_t kRunning = static_cast<uint8_t>(State::Running);
    return uint64_t{generation} << kGenerationShift | kRunning << kStateShift;
}
constexpr uint64_t kAliveMask = ~uint64_t{0} << kStateShift;
constexpr uint64_t kFastMask = kAliveMask | kSequence | kStarted | kBackward | kHasOnUpdate | kUnscaled;
}  // namespace

// One running tween's frame; false when its entry is to be dropped. A tween that its own frame ended
// (completed, or killed by its setter or a callback) keeps its entry until the next update drops it: the
// common case tests nothing after the setter.
[[gnu::always_inline]] inline bool TweenManager::Advance(const Running& r, float deltaTime,
                                                         float unscaledDeltaTime) {
    TweenNode& n = *r.node;
    const uint64_t alive = AliveWord(r.generation);
    const uint64_t word = StateWord(n);
    if ((word & kFastMask) == (alive | kStarted)) {
        const float lt = n.loopTime + deltaTime;
        // Inside its cycle with its target alive, the frame is the one call that eases, works out the
        // value and hands it to the setter.
        if (lt < n.duration && (r.life == nullptr || r.life->target != nullptr)) {
            n.loopTime = lt;
            n.step(n, lt * n.invDuration);
        } else {
            AdvanceOther(r.index, r.generation, deltaTime, lt);
        }
        return true;
    }
    if ((word & kAliveMask) != alive) return false;
    const float dt = (n.flags & kUnscaled) ? unscaledDeltaTime : deltaTime;
    AdvanceOther(r.index, r.generation, dt, n.loopTime + dt);
    return true;
}

// The first step of a tween without delay that stays inside its first cycle, as Goto would take it: start
// values read, start callback, position `f` of cycle 0. False when the callback killed it.
[[gnu::always_inline]] inline bool TweenManager::StartNow(int32_t index, uint32_t generation, float f) {
    TweenNode& n = Node(index);
    Startup(index);
    if ((n.flags & kCold) && Cold(index).onStart && !Fire(index, generation, &TweenCold::onStart)) return false;
    Cold(index).loopIndex = 0;
    n.loopTime = f * n.duration;
    n.flags &= static_cast<uint16_t>(~(kBackward | kCompleteFired));
    n.loopBase = 0;
    return true;
}

void TweenManager::AdvanceOther(int32_t index, uint32_t generation, float dt, float lt) {
    TweenNode& n = Node(index);
    const TweenCold& c = Cold(index);
    const uint16_t phase = n.flags & (kSequence | kStarted);
    // Still cheap: a tween inside its current cycle, target alive, either started already or starting now
    // without a delay.
    if ((phase == kStarted || (phase == 0 && c.delay <= 0)) && lt < n.duration &&
        (c.life == nullptr || c.life->target != nullptr)) {
        float f = lt * n.invDuration;
        if (phase == kStarted) {
            n.loopTime = lt;
        } else if (!StartNow(index, generation, f)) {
            return;  // killed by its start callback
        }
        if (n.flags & kBackward) f = 1.0f - f;
        n.step(n, f);
        if (n.flags & kHasOnUpdate) Fire(index, generation, &TweenCold::onUpdate);
    } else {
        StepSlow(index, dt);
    }
}

void TweenManager::StepSlow(int32_t index, float dt) {
    TweenNode& n = Node(index);
    const uint32_t generation = n.generation;
    if (TargetLost(index)) {
        Kill(index, false);
        return;
    }
    if (!Goto(index, Position(index) + dt, true)) return;
    if (!(n.flags & kCompleteFired)) return;
    if (n.flags & kAutoKill)
        Kill(index, false);
    else if (Alive(index, generation))
        n.state = State::Completed;
}

void TweenManager::Startup(int32_t index) {
    TweenNode& n = Node(index);
    n.flags |= kStarted;
    TweenCold& c = Cold(index);
    if (c.startup) c.startup(n, c);
}

void TweenManager::ApplyCycle(int32_t index, int k, float f, bool forward) {
    TweenNode& n = Node(index);
    TweenCold& c = Cold(index);
    c.loopIndex = k;
    n.loopTime = f * n.duration;
    const bool backward = c.loopType == LoopType::Yoyo && (k & 1);
    if (backward)
        n.flags |= kBackward;
    else
        n.flags &= ~kBackward;
    n.loopBase = c.loopType == LoopType::Incremental ? static_cast<float>(k) : 0.0f;
    const float eased = EvaluateEase(n.ease, backward ? 1.0f - f : f);
    if (n.flags & kSequence) {
        GotoChildren(index, eased * n.duration, forward && !backward);
    } else if (c.ops != nullptr && !TargetLost(index)) {
        c.ops->apply(n, n.loopBase + eased);
    }
}

bool TweenManager::Goto(int32_t index, double pos, bool forward) {
    TweenNode& n = Node(index);
    TweenCold& c = Cold(index);
    const uint32_t generation = n.generation;
    const double total = Total(index);
    pos = std::clamp(pos, 0.0, total);
    if (pos < c.delay) {
        if (n.flags & kStarted) Rewind(index);
        n.loopTime = static_cast<float>(pos - c.delay);
        return true;
    }
    if (!(n.flags & kStarted)) {
        Startup(index);
        if (forward && !Fire(index, generation, &TweenCold::onStart)) return false;
    }
    const bool done = pos >= total;
    int k = 0;
    float f = 1.0f;
    if (done) {
        k = std::max(c.loops, 1) - 1;
    } else {
        const double local = pos - c.delay;
        k = static_cast<int>(std::floor(local / n.duration));
        f = std::clamp(static_cast<float>((local - double(k) * n.duration) * n.invDuration), 0.0f, 1.0f);
    }
    if (forward) {
        // Every cycle passed on the way ends properly: its end value, its step callback.
        for (int j = c.loopIndex; j < k; ++j) {
            ApplyCycle(index, j, 1.0f, true);
            if (!Fire(index, generation, &TweenCold::onStepComplete)) return false;
            if (c.loopType == LoopType::Restart) {
                if (n.flags & kSequence) RewindChildren(index);
                if (n.flags & kBlendable) c.spill.lastT = 0;
            }
        }
    }
    ApplyCycle(index, k, f, forward);
    if (!Fire(index, generation, &TweenCold::onUpdate)) return false;
    if (!done) {
        n.flags &= ~kCompleteFired;
        return true;
    }
    if (forward && !(n.flags & kCompleteFired)) {
        n.flags |= kCompleteFired;
        if (!Fire(index, generation, &TweenCold::onStepComplete)) return false;
        if (!Fire(index, generation, &TweenCold::onComplete)) return false;
    }
    return true;
}

bool TweenManager::GotoChildren(int32_t index, float cycleTime, bool forward) {
    const uint32_t generation = Node(index).generation;
    const size_t count = Cold(index).children.size();
    for (size_t step = 0; step < count; ++step) {
        if (!Alive(index, generation)) return false;
        const Child child = Cold(index).children[forward ? step : count - 1 - step];
        if (Resolve(child.index, child.generation) < 0 || TargetLost(child.index)) continue;
        TweenNode& c = Node(child.index);
        const double childTotal = Total(child.index);
        const double pos = std::clamp(double(cycleTime) - child.start, 0.0, childTotal);
        // Children before their turn wait (or go back to their start once); finished ones must not keep
        // writing over later items on the same value.
        if (cycleTime < child.start) {
            if (!(c.flags & kStarted) || Position(child.index) <= 0) continue;
        } else if (pos >= childTotal && (c.flags & kCompleteFired)) {
            continue;
        }
        Goto(child.index, pos, forward);
    }
    return Alive(index, generation);
}

void TweenManager::RewindChildren(int32_t index) {
    const size_t count = Cold(index).children.size();
    for (size_t step = 0; step < count; ++step) {
        const Child child = Cold(index).children[count - 1 - step];
        if (Resolve(child.index, child.generation) >= 0) Rewind(child.index);
    }
}

void TweenManager::Rewind(int32_t index) {
    TweenNode& n = Node(index);
    if (n.flags & kStarted) {
        if (n.flags & kSequence) {
            RewindChildren(index);
        } else if (n.flags & kBlendable) {
            Cold(index).spill.lastT = 0;  // what a blendable tween added stays added
        } else if (!TargetLost(index) && Cold(index).ops != nullptr) {
            Cold(index).ops->apply(n, 0.0f);
        }
    }
    TweenCold& c = Cold(index);
    c.loopIndex = 0;
    n.loopTime = -c.delay;
    n.flags &= ~(kCompleteFired | kBackward);
    n.loopBase = 0;
}

void TweenManager::Complete(int32_t index) {
    Busy guard(*this);
    TweenNode& n = Node(index);
    TweenCold& c = Cold(index);
    const uint32_t generation = n.generation;
    if (c.parent >= 0 || (n.state != State::Pending && n.state != State::Running)) return;
    if (TargetLost(index)) {
        Kill(index, false);
        return;
    }
    // An endless tween completes the cycle it is in; it never hangs and never stays running.
    if (c.loops < 0) c.loops = c.loopIndex + 1;
    if (!Goto(index, Total(index), true)) return;
    if (n.flags & kAutoKill)
        Kill(index, false);
    else if (Alive(index, generation))
        n.state = State::Completed;
}

void TweenManager::Kill(int32_t index, bool complete) {
    TweenNode& n = Node(index);
    if (Cold(index).parent >= 0 || !IsLive(n.state)) return;
    // A plain tween (no callbacks, no children) killed while no callback is on the stack has nothing to run
    // and no code of its own under way: its slot is given back at once.
    if (!complete && busy == 0 && !(n.flags & kCold)) {
        --live;
        Release(index);
        return;
    }
    Busy guard(*this);
    const uint32_t generation = n.generation;
    if (complete) {
        Complete(index);
        if (!Alive(index, generation)) return;
    }
    KillNode(index);
}

void TweenManager::KillNode(int32_t index) {
    TweenNode& n = Node(index);
    if (!IsLive(n.state)) return;
    n.state = State::Killed;
    --live;
    const size_t count = (n.flags & kCold) ? Cold(index).children.size() : 0;
    for (size_t i = 0; i < count; ++i) {
        const Child child = Cold(index).children[i];
        if (Resolve(child.index, child.generation) >= 0) KillNode(child.index);
    }
    dead.push_back(index);
    if (n.flags & kCold) Fire(index, n.generation, &TweenCold::onKill);
}

bool TweenManager::AddChild(int32_t sequence, int32_t child, float start) {
    TweenNode& s = Node(sequence);
    TweenNode& c = Node(child);
    if (!(s.flags & kSequence) || s.state != State::Pending || (s.flags & kStarted)) {
        Log::Warning("Tween: a sequence takes new items only before its first update");
        return false;
    }
    for (int32_t p = sequence; p >= 0; p = Cold(p).parent) {
        if (p == child) return false;  // a sequence cannot hold itself
    }
    TweenCold& cc = Cold(child);
    if (cc.parent >= 0 || c.state != State::Pending || (c.flags & kStarted)) {
        Log::Warning("Tween: only a fresh tween (not started, in no sequence) can join a sequence");
        return false;
    }
    cc.parent = sequence;
    c.state = State::Running;
    if (cc.loops < 0) cc.loops = 1;  // inside a sequence an endless tween plays once
    TweenCold& sc = UseCold(sequence);
    // A sequence's first child takes a list from the stock; a list that fills up grows at once to what a
    // swipe of a full grid needs instead of doubling in play.
    if (sc.children.capacity() == 0 && !childStock.empty()) {
        sc.children = std::move(childStock.back());
        childStock.pop_back();
    }
    if (sc.children.size() == sc.children.capacity())
        sc.children.reserve(std::max<size_t>(kChildRoom, 2 * sc.children.capacity()));
    sc.children.push_back({child, c.generation, start});
    sc.lastAppendStart = start;
    s.duration = std::max(s.duration, start + TotalDuration(child));
    s.invDuration = s.duration > 0 ? 1.0f / s.duration : 0.0f;
    return true;
}

void TweenManager::Untarget(int32_t index) {
    byLife.Remove(index);
    byKey.Remove(index);
}

void TweenManager::SetLife(int32_t index, Liveness* life) {
    Cold(index).life = life;
    // A running tween's entry keeps its own copy: the rare target change in play finds it.
    if (Node(index).state != State::Running || Cold(index).parent >= 0) return;
    for (Running& r : active) {
        if (r.index == index) r.life = life;
    }
}

void TweenManager::SetTarget(int32_t index, const Object* object) {
    TweenCold& c = UseCold(index);
    Untarget(index);
    c.lifeHold = object ? object->GetLiveness() : nullptr;
    c.key = object;
    SetLife(index, c.lifeHold.get());
    // The held liveness outlives the object, so a later object can never share its address.
    if (c.lifeHold) byLife.Add(index, c.lifeHold.get());
}

void TweenManager::SetTarget(int32_t index, const void* key) {
    TweenCold& c = UseCold(index);
    Untarget(index);
    c.lifeHold.reset();
    c.key = key;
    SetLife(index, nullptr);
    if (key != nullptr) byKey.Add(index, key);
}

// Kills what killList holds from `begin` on, in slot order, and drops it from the list. A snapshot:
// tweens that callbacks start on the way are not in it, and those killed meanwhile are skipped but
// still counted. Entries are read by position, as nested kills may grow (and move) the list.
int TweenManager::KillListed(size_t begin, bool complete) {
    Busy guard(*this);
    std::sort(killList.begin() + static_cast<std::ptrdiff_t>(begin), killList.end(),
              [](const Entry& a, const Entry& b) { return a.index < b.index; });
    const size_t end = killList.size();
    for (size_t k = begin; k < end; ++k) {
        const Entry e = killList[k];
        if (Alive(e.index, e.generation)) Kill(e.index, complete);
    }
    killList.resize(begin);
    return static_cast<int>(end - begin);
}

template <typename Match>
int TweenManager::KillMatching(Match match, bool complete) {
    const size_t begin = killList.size();
    for (int32_t i = 0; i < slotCount; ++i) {
        const TweenNode& n = Node(i);
        if (IsLive(n.state) && Cold(i).parent < 0 && match(i)) killList.push_back({i, n.generation});
    }
    return KillListed(begin, complete);
}

void TweenManager::CompleteAll() {
    Busy guard(*this);
    std::vector<Entry> targets;
    for (int32_t i = 0; i < slotCount; ++i) {
        const TweenNode& n = Node(i);
        if ((n.state == State::Pending || n.state == State::Running) && Cold(i).parent < 0)
            targets.push_back({i, n.generation});
    }
    for (const Entry& e : targets) {
        if (Alive(e.index, e.generation)) Complete(e.index);
    }
}

void TweenManager::KillAll(bool complete) {
    KillMatching([](int32_t) { return true; }, complete);
}

int TweenManager::KillFiled(const TweenTargetIndex& index, const void* target, bool complete) {
    const size_t begin = killList.size();
    index.ForEach(target, [&](int32_t i) {
        const TweenNode& n = Node(i);
        if (IsLive(n.state) && Cold(i).parent < 0) killList.push_back({i, n.generation});
    });
    return KillListed(begin, complete);
}

bool TweenManager::AnyTweening(const TweenTargetIndex& index, const void* target) {
    bool found = false;
    index.ForEach(target, [&](int32_t i) {
        const TweenNode& n = Node(i);
        found |= (n.state == State::Pending || n.state == State::Running) && Cold(i).parent < 0;
    });
    return found;
}

int TweenManager::Kill(const Object* object, bool complete) {
    return object ? KillFiled(byLife, object->GetLiveness().get(), complete) : 0;
}

int TweenManager::Kill(const void* key, bool complete) {
    return KillFiled(byKey, key, complete);
}

bool TweenManager::IsTweening(const Object* object) {
    return object && AnyTweening(byLife, object->GetLiveness().get());
}

bool TweenManager::IsTweening(const void* key) {
    return AnyTweening(byKey, key);
}

}  // namespace engine
