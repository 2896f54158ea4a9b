/*
 * Each call on a handle resolves its index, generation and serial to a live slot of the current
 * manager, then reads or edits that slot in place; a dead handle yields zero or false, or does
 * nothing. The factories allocate a slot, fill in its timing and return a handle to it. Sequence
 * items pass through Place to the manager's AddChild, which sets the start and stretches the
 * sequence, so the order of building calls decides the timeline. Delay and loops are settled
 * before a tween starts or joins a sequence.
 */
#include "platform/tween/tween.h"

#include <limits>

#include "platform/engine.h"
#include "platform/storage/log.h"

namespace engine {

using namespace tween_detail;

namespace {
void ApplyNothing(TweenNode&, float) {}
}  // namespace

// ----- handles -----

bool TweenHandle::IsActive() const {
    int32_t i;
    return Resolve(i) != nullptr;
}

bool TweenHandle::IsPlaying() const {
    int32_t i;
    TweenManager* m = Resolve(i);
    // The flag goes up before the final callbacks run, while the state changes only after them, so
    // inside OnComplete this is already false. A finished child of a sequence gets the flag alone.
    return m && m->Node(i).state != State::Completed && !(m->Node(i).flags & kCompleteFired);
}

bool TweenHandle::IsComplete() const {
    int32_t i;
    TweenManager* m = Resolve(i);
    return m && (m->Node(i).flags & kCompleteFired);
}

float TweenHandle::Elapsed() const {
    int32_t i;
    TweenManager* m = Resolve(i);
    if (!m) return 0;
    const TweenNode& n = m->Node(i);
    const TweenCold& c = m->Cold(i);
    // While waiting, loopTime counts up from minus the delay, so the sum starts at 0. With delay
    // 0.5, duration 2, loopIndex 1 and loopTime 0.25 it gives 2.75.
    return c.delay + static_cast<float>(c.loopIndex) * n.duration + n.loopTime;
}

float TweenHandle::Duration(bool includeLoops) const {
    int32_t i;
    TweenManager* m = Resolve(i);
    if (!m) return 0;
    return includeLoops ? m->TotalDuration(i) : m->Node(i).duration;
}

int TweenHandle::CompletedLoops() const {
    int32_t i;
    TweenManager* m = Resolve(i);
    if (!m) return 0;
    // loopIndex is the zero-based current cycle and stays on the last one at the end: three loops
    // finish with index 2, plus 1 for the flag.
    return m->Cold(i).loopIndex + ((m->Node(i).flags & kCompleteFired) ? 1 : 0);
}

void TweenHandle::Complete() const {
    int32_t i;
    if (TweenManager* m = Resolve(i)) m->Complete(i);
}

void TweenHandle::DoSetDelay(float seconds) const {
    int32_t i;
    TweenManager* m = Resolve(i);
    if (!m) return;
    TweenNode& n = m->Node(i);
    TweenCold& c = m->Cold(i);
    // AddChild measures a child's total length once, on joining; a later change would leave the
    // sequence's duration wrong.
    if ((n.flags & kStarted) || c.parent >= 0) {
        Log::Warning("Tween: the delay can only change before the tween starts, outside a sequence");
        return;
    }
    c.delay = seconds > 0 ? seconds : 0.0f;
    // Restarts the wait: 0.4 s into a delay of 1, setting 2 waits the full 2 s from now.
    n.loopTime = -c.delay;
}

void TweenHandle::DoSetLoops(int loops, LoopType type) const {
    int32_t i;
    TweenManager* m = Resolve(i);
    if (!m) return;
    TweenNode& n = m->Node(i);
    TweenCold& c = m->Cold(i);
    if ((n.flags & kStarted) || c.parent >= 0) {
        Log::Warning("Tween: loops can only change before the tween starts, outside a sequence");
        return;
    }
    c.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    c.loopType = type;
}

void TweenHandle::DoSetFlag(uint16_t flag, bool on) const {
    int32_t i;
    TweenManager* m = Resolve(i);
    if (!m) return;
    TweenNode& n = m->Node(i);
    if (on)
        n.flags |= flag;
    else
        n.flags &= static_cast<uint16_t>(~flag);
}

void TweenHandle::DoSetTarget(const Object* object) const {
    int32_t i;
    if (TweenManager* m = Resolve(i)) m->SetTarget(i, object);
}

void TweenHandle::DoSetKey(const void* key) const {
    int32_t i;
    if (TweenManager* m = Resolve(i)) m->SetTarget(i, key);
}

void TweenHandle::DoSetCallback(TweenCallback TweenCold::*slot, TweenCallback fn) const {
    int32_t i;
    TweenManager* m = Resolve(i);
    if (!m) return;
    // The update's fast path never fires onUpdate; this flag steers the tween off it. It must be
    // set before the move below empties fn.
    if (slot == &TweenCold::onUpdate) {
        if (fn)
            m->Node(i).flags |= kHasOnUpdate;
        else
            m->Node(i).flags &= static_cast<uint16_t>(~kHasOnUpdate);
    }
    m->UseCold(i).*slot = std::move(fn);
}

// ----- Tween -----

bool Tween::CheckFrom(int valueCount, TweenNode*& node, TweenCold*& cold) const {
    int32_t i;
    TweenManager* m = Resolve(i);
    if (!m) return false;
    node = &m->Node(i);
    cold = &m->Cold(i);
    // A Quaternion's kind is its N plus 10, keeping it apart from a plain type with as many
    // floats. Delayed calls and sequences store no value kind, so From is refused on them.
    if (cold->valueKind != valueCount || (node->flags & kStarted)) {
        Log::Warning("Tween: From needs the tween's own value type, before the tween starts");
        return false;
    }
    return true;
}

// The wait is the tween's duration, not its delay, and fn sits in the onComplete slot: calling
// OnComplete on the result replaces it.
Tween Tween::DelayedCall(float delaySeconds, TweenCallback fn) {
    TweenManager& m = TweenManager::Get();
    const int32_t i = m.Allocate(0);
    TweenNode& n = m.Node(i);
    SetOps(n, m.Cold(i), &kOps<&ApplyNothing>);
    n.duration = delaySeconds > 0 ? delaySeconds : 0.0f;
    n.invDuration = n.duration > 0 ? 1.0f / n.duration : 0.0f;
    m.UseCold(i).onComplete = std::move(fn);
    return Make(m, i);
}

engine::Sequence Tween::Sequence() {
    TweenManager& m = TweenManager::Get();
    const int32_t i = m.Allocate(kSequence);
    // The ease bends the sequence's own clock. Under the default out-quad, halfway through 2 s the
    // children would already stand at 1.5 s.
    m.Node(i).ease = Ease::Linear;
    SetOps(m.Node(i), m.Cold(i), &kOps<&ApplyNothing>);
    return engine::Sequence(TweenId{i, m.Node(i).generation, m.Serial()});
}

void Tween::CompleteAll() {
    TweenManager::Get().CompleteAll();
}
void Tween::KillAll(bool complete) {
    TweenManager::Get().KillAll(complete);
}
// Objects and plain keys are filed in separate indexes, so an object passed as const void* does
// not find tweens targeted at it as an Object.
int Tween::Kill(const Object* target, bool complete) {
    return TweenManager::Get().Kill(target, complete);
}
int Tween::Kill(const void* key, bool complete) {
    return TweenManager::Get().Kill(key, complete);
}
bool Tween::IsTweening(const Object* target) {
    return TweenManager::Get().IsTweening(target);
}
bool Tween::IsTweening(const void* key) {
    return TweenManager::Get().IsTweening(key);
}
int Tween::TotalLive() {
    return TweenManager::Get().TotalLive();
}

// ----- Sequence -----

bool Sequence::Place(const TweenHandle& item, float start) const {
    int32_t seq;
    TweenManager* m = Resolve(seq);
    if (!m) return false;
    const TweenId& child = item.Id();
    // The serial is compared first, since another manager's index and generation could match an
    // unrelated live tween here.
    const int32_t c = child.serial == m->Serial() ? m->Resolve(child.index, child.generation) : -1;
    if (c < 0) {
        Log::Warning("Tween: a dead tween cannot join a sequence");
        return false;
    }
    return m->AddChild(seq, c, start < 0 ? 0.0f : start);
}

float Sequence::CurrentLength() const {
    int32_t seq;
    TweenManager* m = Resolve(seq);
    return m ? m->Node(seq).duration : 0.0f;
}

Sequence Sequence::Append(const TweenHandle& item) const {
    // The length is the latest end of all items, not the end of the last one: after a 2 s item
    // joined by a 0.5 s one, this starts at 2.
    Place(item, CurrentLength());
    return *this;
}

Sequence Sequence::Join(const TweenHandle& item) const {
    int32_t seq;
    if (TweenManager* m = Resolve(seq)) Place(item, m->Cold(seq).lastAppendStart);
    return *this;
}

Sequence Sequence::Insert(float atSeconds, const TweenHandle& item) const {
    Place(item, atSeconds);
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    int32_t seq;
    TweenManager* m = Resolve(seq);
    if (!m || seconds <= 0) return *this;
    TweenNode& n = m->Node(seq);
    if ((n.flags & kStarted) || n.state != State::Pending) {
        Log::Warning("Tween: a sequence takes new items only before its first update");
        return *this;
    }
    // lastAppendStart stays put, so after a 1 s item at 0 and an interval of 0.5, Join still
    // starts at 0 while Append starts at 1.5.
    n.duration += seconds;
    n.invDuration = 1.0f / n.duration;
    return *this;
}

Sequence Sequence::AppendCallback(TweenCallback fn) const {
    return InsertCallback(CurrentLength(), std::move(fn));
}

Sequence Sequence::InsertCallback(float atSeconds, TweenCallback fn) const {
    int32_t seq;
    TweenManager* m = Resolve(seq);
    if (!m) return *this;
    // A callback is no item to join to: Join keeps its place.
    const float joinAt = m->Cold(seq).lastAppendStart;
    // A zero-length child completes as soon as the sequence's time reaches its start, which runs
    // fn; a Restart loop rewinds it, so it runs again each cycle.
    Tween call = Tween::DelayedCall(0.0f, std::move(fn));
    // A refused call would otherwise stay a top-level tween and run fn by itself at the next
    // update.
    if (!Place(call, atSeconds)) call.Kill();
    m->UseCold(seq).lastAppendStart = joinAt;
    return *this;
}

}  // namespace engine
