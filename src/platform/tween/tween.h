// Tweens: values animated over time through a getter and a setter, with eases, delays, loops, callbacks,
// sequences and a target per tween. The TweenManager owns every tween; game code keeps `Tween` and
// `Sequence` handles, which are cheap to copy and safe to keep: once the tween is dead every call is a no-op.
//
//   auto t = engine::Tween::Move(transform, target, 0.3f).SetEase(engine::Ease::OutQuad).OnComplete([]
//   {...}); auto s = engine::Tween::Sequence(); s.Append(t); s.Join(u); s.OnComplete(...);
//
// Lifetime rules every caller may rely on:
// - A tween starts at the first tween update after it was made (that update already advances it). Start
//   values are read then, after the delay; From(value) instead writes its value at once.
// - Complete jumps to the end state (for yoyo with an even loop count that is the start), runs the
//   completion callback once, then kills (unless SetAutoKill(false)). An endless tween completes the cycle
//   it is in, so CompleteAll never hangs. Kill runs the kill callback once, never the completion.
//   A natural end is a completion: completion callback, then kill callback.
// - A tween with an object target (every transform shortcut has one) never writes to that object once it
//   is destroyed: at its next update it is killed (kill callback runs). So a setter may capture the
//   target's raw pointer. Inside a sequence it just stops writing and the sequence goes on.
// - A sequence owns its children: they are stepped only by it, die with it (their kill callbacks first,
//   then the sequence's), and are not reached by the target operations, which act on top-level tweens and
//   sequences. A sequence's completion runs before its kill; an empty one completes at the next update.
// - Killing, completing or creating tweens from inside any callback is safe.
//
// Shortcuts for the render and UI types (fades, colours, fill amounts, material floats, anchored
// positions) live in tween_ui.h, each one line on top of To with a target.
#pragma once

#include <functional>
#include <type_traits>

#include "platform/object/math.h"
#include "platform/object/object.h"
#include "platform/object/transform.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_manager.h"

namespace engine {

class Sequence;

enum class RotateMode : uint8_t {
    Fast,           // the shortest way to the end rotation
    FastBeyond360,  // Euler angles interpolated as numbers: +720 on z turns twice
};

struct TweenId {
    int32_t index = -1;
    uint32_t generation = 0;
    uint32_t serial = 0;
};

// What every handle can do; on a handle whose tween is dead (or was never made) each call does nothing.
class TweenHandle {
public:
    // Not yet killed (a completed tween with auto-kill off is still active).
    bool IsActive() const;
    // Active and not yet complete.
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds since the start, delay included; 0 when dead.
    float Elapsed() const;
    // One cycle without delay, or everything (delay and all loops; infinity when endless); 0 when dead.
    float Duration(bool includeLoops = false) const;
    int CompletedLoops() const;
    void Kill(bool complete = false) const {
        int32_t i;
        if (TweenManager* m = Resolve(i)) m->Kill(i, complete);
    }
    void Complete() const;
    const TweenId& Id() const { return id; }

protected:
    TweenHandle() = default;
    explicit TweenHandle(TweenId tid) : id(tid) {}
    // The manager and slot when alive, else nullptr. Inline, as are the ease and the kill: most tweens
    // made get an ease and many are killed by their handle.
    TweenManager* Resolve(int32_t& index) const {
        TweenManager* m = TweenManager::TryCurrent();
        if (m == nullptr || id.index < 0 || m->Serial() != id.serial) return nullptr;
        index = m->Resolve(id.index, id.generation);
        return index >= 0 ? m : nullptr;
    }
    void DoSetEase(Ease ease) const {
        int32_t i;
        // The curve picks the update's step function: one outside the known curves moves linearly, as ever.
        if (TweenManager* m = Resolve(i)) {
            const Ease known = static_cast<int>(ease) < kEaseCount ? ease : Ease::Linear;
            tween_detail::SetEase(m->Node(i), m->Cold(i), known);
        }
    }
    void DoSetDelay(float seconds) const;
    void DoSetLoops(int loops, LoopType type) const;
    void DoSetFlag(uint16_t flag, bool on) const;
    void DoSetTarget(const Object* object) const;
    void DoSetKey(const void* key) const;
    void DoSetCallback(TweenCallback tween_detail::TweenCold::*slot, TweenCallback fn) const;

    TweenId id;
};

template <typename Self>
class TweenControls : public TweenHandle {
public:
    Self SetEase(Ease ease) const { return DoSetEase(ease), Me(); }
    // Seconds before the first cycle; only before the tween has started.
    Self SetDelay(float seconds) const { return DoSetDelay(seconds), Me(); }
    // Number of cycles; -1 loops forever.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const {
        return DoSetLoops(loops, type), Me();
    }
    // Real time: keeps running at the same pace whatever the time scale (ignored inside a sequence).
    Self SetUnscaledTime(bool on = true) const { return DoSetFlag(tween_detail::kUnscaled, on), Me(); }
    // Off: a completed tween stays alive (and its handle valid) until killed.
    Self SetAutoKill(bool on) const { return DoSetFlag(tween_detail::kAutoKill, on), Me(); }
    // The end value counts from the start value (end = start + given).
    Self SetRelative(bool on = true) const { return DoSetFlag(tween_detail::kRelative, on), Me(); }
    // Killed with it, reached by Kill(target) and IsTweening(target); nullptr clears.
    Self SetTarget(const Object* object) const { return DoSetTarget(object), Me(); }
    // A plain key for Kill(key) and IsTweening(key); no liveness.
    Self SetKey(const void* key) const { return DoSetKey(key), Me(); }
    // Each callback setter replaces the previous callback of its kind; an empty function clears it.
    Self OnStart(TweenCallback fn) const {
        return DoSetCallback(&tween_detail::TweenCold::onStart, std::move(fn)), Me();
    }
    // After every step that wrote values.
    Self OnUpdate(TweenCallback fn) const {
        return DoSetCallback(&tween_detail::TweenCold::onUpdate, std::move(fn)), Me();
    }
    // At the end of each cycle, the last one included.
    Self OnStepComplete(TweenCallback fn) const {
        return DoSetCallback(&tween_detail::TweenCold::onStepComplete, std::move(fn)), Me();
    }
    Self OnComplete(TweenCallback fn) const {
        return DoSetCallback(&tween_detail::TweenCold::onComplete, std::move(fn)), Me();
    }
    Self OnKill(TweenCallback fn) const {
        return DoSetCallback(&tween_detail::TweenCold::onKill, std::move(fn)), Me();
    }

protected:
    using TweenHandle::TweenHandle;

private:
    Self Me() const { return static_cast<const Self&>(*this); }
};

class Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    explicit Tween(TweenId tid) : TweenControls(tid) {}
    using TweenControls::Kill;

    // Generic tween of float, Vector2, Vector3, Color or Quaternion (shortest arc): `getter()` is read when
    // the tween starts, `setter(value)` is called with each new value.
    template <typename V, typename Getter, typename Setter>
    static Tween To(Getter getter, Setter setter, const V& endValue, float duration);
    // The same with an object target (see the header comment: the setter never runs once it is destroyed).
    template <typename V, typename Getter, typename Setter>
    static Tween To(const Object* target, Getter getter, Setter setter, const V& endValue, float duration) {
        return To(std::move(getter), std::move(setter), endValue, duration).SetTarget(target);
    }
    // A float from `from` to `to` handed to `onValue`: count-ups and other values nobody owns.
    template <typename Setter>
    static Tween Virtual(float from, float to, float duration, Setter onValue) {
        return To([from] { return from; }, std::move(onValue), to, duration);
    }
    // Calls `fn` after `delaySeconds` of game time (see SetUnscaledTime).
    static Tween DelayedCall(float delaySeconds, TweenCallback fn);
    static engine::Sequence Sequence();

    // Transform shortcuts; each has the transform as its target.
    static Tween Move(Transform& t, const Vector3& endWorld, float duration);
    static Tween LocalMove(Transform& t, const Vector3& endLocal, float duration);
    static Tween Scale(Transform& t, const Vector3& endLocal, float duration);
    static Tween Scale(Transform& t, float uniformEnd, float duration) {
        return Scale(t, Vector3{uniformEnd}, duration);
    }
    // End rotation as Euler degrees (world or local).
    static Tween Rotate(Transform& t, const Vector3& endEuler, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, const Vector3& endEuler, float duration,
                             RotateMode mode = RotateMode::Fast);
    // Turns by `byEuler` degrees (any size) on top of whatever else rotates the transform: several such
    // tweens, or other changes, add up. Restart loops turn again each cycle.
    static Tween BlendableRotateBy(Transform& t, const Vector3& byEuler, float duration,
                                   Space space = Space::World);
    // Shakes the local scale about its start value and ends exactly on it. `vibrato`: shakes per second;
    // `randomness`: degrees a shake may turn away from the reverse of the previous one (0..180). The
    // directions are drawn when the shake is made, from the engine's seeded random source.
    static Tween ShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true);
    static Tween ShakeScale(Transform& t, float duration, float strength, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true) {
        return ShakeScale(t, duration, Vector3{strength}, vibrato, randomness, fadeOut);
    }

    // Starts from `value` instead of the getter's value, and writes it at once. Only before the tween has
    // started, and only with the tween's own value type.
    template <typename V>
    Tween From(const V& value) const;

    // --- operations on all tweens of the current engine ---
    // Every top-level tween jumps to its end and runs its completion callback (then dies unless auto-kill
    // is off). Tweens started by those callbacks are left running.
    static void CompleteAll();
    static void KillAll(bool complete = false);
    // Kills the top-level tweens and sequences whose target is `target`; returns how many.
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const void* key, bool complete = false);
    // A live, not yet completed top-level tween or sequence has this target.
    static bool IsTweening(const Object* target);
    static bool IsTweening(const void* key);
    // Live tweens and sequences, nested ones included.
    static int TotalLive();

private:
    static Tween Make(TweenManager& m, int32_t index) {
        return Tween(TweenId{index, m.Node(index).generation, m.Serial()});
    }
    bool CheckFrom(int valueCount, tween_detail::TweenNode*& node, tween_detail::TweenCold*& cold) const;
};

// Children play on the sequence's timeline: Append after everything so far, Join at the start of the last
// item placed, Insert at a time. A child must be fresh (made this frame, in no other sequence); items are
// taken only before the sequence's first update. The sequence's ease (Linear unless set) maps its time.
class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(TweenId tid) : TweenControls(tid) {}

    Sequence Append(const TweenHandle& item) const;
    Sequence Join(const TweenHandle& item) const;
    Sequence Insert(float atSeconds, const TweenHandle& item) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(TweenCallback fn) const;
    Sequence InsertCallback(float atSeconds, TweenCallback fn) const;

private:
    bool Place(const TweenHandle& item, float start) const;
    float CurrentLength() const;
};

// ----- templates -----

template <typename V, typename Getter, typename Setter>
Tween Tween::To(Getter getter, Setter setter, const V& endValue, float duration) {
    using namespace tween_detail;
    static_assert(ValueTraits<V>::N > 0, "tweens take float, Vector2, Vector3, Color or Quaternion");
    static_assert(std::is_invocable_v<Setter&, const V&>, "the setter takes the tweened value");
    TweenManager& m = TweenManager::Get();
    const int32_t i = m.Allocate(0);
    TweenNode& n = m.Node(i);
    TweenCold& c = m.Cold(i);
    EmplaceSetter<V>(n, c, std::move(setter));
    SetOps(n, c, &kOps<&ApplyValue<V, std::decay_t<Setter>>, kDestroyOf<V, std::decay_t<Setter>>>);
    auto read = [g = std::move(getter)]() mutable -> V { return static_cast<V>(g()); };
    c.startup = &StartupValue<V, decltype(read)>;
    c.getter.Emplace(std::move(read));
    float* values = std::launder(reinterpret_cast<float*>(DataOf<V, std::decay_t<Setter>>(n)));
    ValueTraits<V>::Store(endValue, values + ValueTraits<V>::N);
    n.duration = duration > 0 ? duration : 0.0f;
    n.invDuration = duration > 0 ? 1.0f / duration : 0.0f;
    c.valueKind = ValueTraits<V>::N + (std::is_same_v<V, Quaternion> ? 10 : 0);
    return Make(m, i);
}

template <typename V>
Tween Tween::From(const V& value) const {
    using namespace tween_detail;
    TweenNode* n = nullptr;
    TweenCold* c = nullptr;
    if (!CheckFrom(ValueTraits<V>::N + (std::is_same_v<V, Quaternion> ? 10 : 0), n, c)) return *this;
    ValueTraits<V>::Store(value, StartOf<V>(*n));
    n->flags |= kFromSet;
    if (c->life == nullptr || c->life->target != nullptr) c->ops->apply(*n, 0.0f);
    return *this;
}

}  // namespace engine
