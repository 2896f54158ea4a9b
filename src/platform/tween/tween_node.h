// Storage of one tween or sequence inside the TweenManager's pool: a hot part read every frame and a cold
// part (callbacks, target, children) touched only when something happens. Engine-internal; game code uses
// the handles in tween.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/object/math.h"
#include "platform/object/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_callback.h"

namespace engine {

enum class LoopType : uint8_t {
    Restart,      // each cycle starts again from the start value
    Yoyo,         // every other cycle plays backwards
    Incremental,  // each cycle adds the same change again (a tween of +90 turns 90 more every cycle)
};

namespace tween_detail {

struct TweenNode;
struct TweenCold;

// Writes the value of the tween at `t` (eased fraction, plus the loop number for incremental loops).
using ApplyFn = void (*)(TweenNode& node, float t);
using DestroyFn = void (*)(TweenNode& node);
// What a tween of one value type and setter does: `apply` writes the value at an eased `t`; `step[e]` does
// the same from a plain fraction of the cycle, easing it with curve e first (the node keeps the one of its
// curve, so the update makes one call per running tween, with the curve, the value and the setter folded
// into it); `destroy` ends the setter, none when there is nothing to run.
struct TweenOps {
    ApplyFn apply;
    DestroyFn destroy;
    ApplyFn step[kEaseCount];
};
// Reads start values (from the getter unless a "from" value was set) and works out the change.
using StartupFn = void (*)(TweenNode& node, TweenCold& cold);

enum Flags : uint16_t {
    kSequence = 1 << 0,
    kUnscaled = 1 << 1,
    kAutoKill = 1 << 2,
    kRelative = 1 << 3,
    kFromSet = 1 << 4,
    kStarted = 1 << 5,  // start values read, start callback run
    kHasOnUpdate = 1 << 6,
    kBackward = 1 << 7,  // the current yoyo cycle runs backwards
    kCompleteFired = 1 << 8,
    kBlendable = 1 << 9,
    // The cold part holds more than the getter (callbacks, a target, children, shake offsets): a tween
    // without it is started, killed and released without reading them.
    kCold = 1 << 10,
    // Values and setter are in the cold part's Spill; the node's data holds its address.
    kSpilled = 1 << 11,
};

enum class State : uint8_t { Free, Pending, Running, Completed, Killed };

// A callable kept in place when it fits (no allocation), else on the heap.
template <int Bytes>
struct Box {
    void (*destroy)(Box&) = nullptr;  // first: beside a small callable's bytes
    alignas(8) unsigned char bytes[Bytes];

    template <typename F>
    static constexpr bool kFits =
        sizeof(F) <= Bytes && alignof(F) <= 8 && std::is_nothrow_move_constructible_v<F>;

    template <typename F>
    void Emplace(F&& f) {
        using D = std::decay_t<F>;
        Reset();
        if constexpr (kFits<D>) {
            ::new (bytes) D(std::forward<F>(f));
            // Most callables hold a pointer or two: nothing to run when they go.
            if constexpr (!std::is_trivially_destructible_v<D>)
                destroy = [](Box& b) { std::launder(reinterpret_cast<D*>(b.bytes))->~D(); };
        } else {
            *reinterpret_cast<D**>(bytes) = new D(std::forward<F>(f));
            destroy = [](Box& b) { delete *reinterpret_cast<D**>(b.bytes); };
        }
    }
    template <typename D>
    D& Get() {
        if constexpr (kFits<D>)
            return *std::launder(reinterpret_cast<D*>(bytes));
        else
            return **reinterpret_cast<D**>(bytes);
    }
    void Reset() {
        if (destroy) destroy(*this);
        destroy = nullptr;
    }
};

// Bytes of a node's line holding the tweened values (N floats of start, then N of change) and, right after
// them, the setter: a float, Vector2 or Vector3 tween with a setter of a pointer (most are) reads nothing else
// every frame. Values and setters that need more room are kept in the cold part (see Spill).
inline constexpr int kDataBytes = 32;
// The cold part's room for values and setter that do not fit the node: four floats of start and change and a
// setter of 56 bytes, so a setter that fitted in place before any tween type still does.
inline constexpr int kSpillBytes = 88;

// Only what a running tween reads every frame, in one cache line: the pool then streams 64 bytes per running
// tween. The rest of the tween (loops, delay, target, sequence parent) is in its TweenCold.
struct alignas(64) TweenNode {
    float loopTime = 0;     // seconds into the current cycle; negative while the delay runs
    float duration = 0;     // one cycle, seconds
    float invDuration = 0;  // 1 / duration, 0 for a zero-length cycle
    float loopBase = 0;     // added to the eased fraction: the cycle number for incremental loops
    ApplyFn step = nullptr;  // the step of the tween's ops for its curve (see SetOps)
    uint16_t flags = 0;
    Ease ease = Ease::Unset;
    State state = State::Free;
    uint32_t generation = 1;  // beside the state: a stale handle or list entry is told in the same line
    // Start then change (or end while not started), then the setter; or, with kSpilled, where they are.
    alignas(8) unsigned char data[kDataBytes] = {};
};
static_assert(sizeof(TweenNode) == 64, "a running tween reads one cache line");

// Values and setter of a tween too big for its node, and what only blendable tweens need.
struct Spill {
    alignas(8) unsigned char data[kSpillBytes];
    float lastT = 0;  // blendable tweens write the change since this value
};

struct Child {
    int32_t index;
    uint32_t generation;
    float start;  // seconds into the parent's cycle
};

// What every tween's start, slow steps and release use first (loops, delay, the getter): aligned, so that
// a plain tween's whole life, a getter of a pointer included, touches one line of it. Callbacks, target and
// children are read only when the node says kCold.
struct alignas(64) TweenCold {
    Liveness* life = nullptr;  // target object's liveness (held alive by lifeHold); none: no object target
    const TweenOps* ops = nullptr;
    StartupFn startup = nullptr;
    int32_t loopIndex = 0;
    float delay = 0;
    int32_t loops = 1;    // -1: forever
    int32_t parent = -1;  // sequence that owns it, -1 at top level
    LoopType loopType = LoopType::Restart;
    uint8_t valueKind = 0;  // what From accepts: float count, +10 for quaternions; 0 none
    Box<48> getter;         // room for a pointer and a short name
    std::shared_ptr<Liveness> lifeHold;
    const void* key = nullptr;  // what Kill(target) and IsTweening(target) match
    float lastAppendStart = 0;  // sequences: where Join places the next child
    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
    std::vector<Child> children;        // sequences only, in insertion order
    std::vector<Vector3> shakeOffsets;  // shakes only: offsets at evenly spaced points, first and last zero
    Spill spill;
};

// How a value type is laid into a node's `data`: N floats of start, then N floats of change.
template <typename V>
struct ValueTraits;

template <>
struct ValueTraits<float> {
    static constexpr int N = 1;
    static void Store(float v, float* out) { out[0] = v; }
    static float Load(const float* in) { return in[0]; }
};
template <>
struct ValueTraits<Vector2> {
    static constexpr int N = 2;
    static void Store(const Vector2& v, float* out) { out[0] = v.x, out[1] = v.y; }
    static Vector2 Load(const float* in) { return {in[0], in[1]}; }
};
template <>
struct ValueTraits<Vector3> {
    static constexpr int N = 3;
    static void Store(const Vector3& v, float* out) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }
    static Vector3 Load(const float* in) { return {in[0], in[1], in[2]}; }
};
template <>
struct ValueTraits<Color> {
    static constexpr int N = 4;
    static void Store(const Color& v, float* out) { out[0] = v.r, out[1] = v.g, out[2] = v.b, out[3] = v.a; }
    static Color Load(const float* in) { return {in[0], in[1], in[2], in[3]}; }
};
// Quaternions keep start and end (not a change) and interpolate along the shortest arc.
template <>
struct ValueTraits<Quaternion> {
    static constexpr int N = 4;
    static void Store(const Quaternion& q, float* out) {
        out[0] = q.w, out[1] = q.x, out[2] = q.y, out[3] = q.z;
    }
    static Quaternion Load(const float* in) { return Quaternion{in[0], in[1], in[2], in[3]}; }
};

inline Spill* SpillOf(TweenNode& n) {
    return *std::launder(reinterpret_cast<Spill**>(n.data));
}
// Where a tween's values start (its setter follows them), wherever they are kept.
inline unsigned char* DataOf(TweenNode& n) {
    return (n.flags & kSpilled) ? SpillOf(n)->data : n.data;
}

// The start values of a tween of V; its change (or end) follows at StartOf<V>(n) + N.
template <typename V>
inline float* StartOf(TweenNode& n) {
    return std::launder(reinterpret_cast<float*>(DataOf(n)));
}
template <typename V>
inline float* ChangeOf(TweenNode& n) {
    return StartOf<V>(n) + ValueTraits<V>::N;
}

// Where the setter of a tween of V sits after the values, and whether values and setter fit in the node,
// else in the cold part's Spill (else the setter is kept on the heap and its address is there).
template <typename V>
inline constexpr size_t kSetterOffset = (2 * ValueTraits<V>::N * sizeof(float) + 7) / 8 * 8;
template <typename V, typename F>
inline constexpr bool FitsIn(size_t bytes) {
    return kSetterOffset<V> + sizeof(F) <= bytes && alignof(F) <= 8 && std::is_nothrow_move_constructible_v<F>;
}
// A setter wrapped in this keeps its tween's values in the cold part however small it is: a blendable tween
// reads its last fraction from the Spill beside them (where pointers are four bytes, as in the browser
// build, a blend's setter would otherwise fit in the node).
template <typename F>
struct ColdSetter {
    F set;
    template <typename V>
    void operator()(const V& v) const {
        set(v);
    }
};
template <typename F>
inline constexpr bool kKeptCold = false;
template <typename F>
inline constexpr bool kKeptCold<ColdSetter<F>> = true;
template <typename V, typename F>
inline constexpr bool kInNode = !kKeptCold<F> && FitsIn<V, F>(kDataBytes);
template <typename V, typename F>
inline constexpr bool kInSpill = FitsIn<V, F>(kSpillBytes);

// The same as DataOf, known from the types: the update's step functions test no flag.
template <typename V, typename F>
inline unsigned char* DataOf(TweenNode& n) {
    if constexpr (kInNode<V, F>)
        return n.data;
    else
        return SpillOf(n)->data;
}

template <typename V, typename F>
F& SetterOf(TweenNode& n) {
    void* at = DataOf<V, F>(n) + kSetterOffset<V>;
    if constexpr (kInNode<V, F> || kInSpill<V, F>)
        return *std::launder(static_cast<F*>(at));
    else
        return **std::launder(static_cast<F**>(at));
}

inline void ResetSetter(TweenNode& n, TweenCold& c) {
    if (c.ops != nullptr && c.ops->destroy != nullptr) c.ops->destroy(n);
    c.ops = nullptr;
}

// What ends a setter of type D of a tween of V, none when there is nothing to run.
template <typename V, typename D>
inline constexpr DestroyFn kDestroyOf =
    (kInNode<V, D> || kInSpill<V, D>) && std::is_trivially_destructible_v<D>
        ? DestroyFn{nullptr}
        : DestroyFn{[](TweenNode& node) {
              if constexpr (kInNode<V, D> || kInSpill<V, D>)
                  SetterOf<V, D>(node).~D();
              else
                  delete &SetterOf<V, D>(node);
          }};

// Places the setter (and so the values) of a fresh tween of V: in the node when they fit, else in the
// cold part's Spill. The tween's ops end it (kDestroyOf).
template <typename V, typename F>
void EmplaceSetter(TweenNode& n, TweenCold& c, F&& f) {
    using D = std::decay_t<F>;
    if constexpr (!kInNode<V, D>) {
        ::new (n.data) Spill*(&c.spill);
        n.flags |= kSpilled;
    }
    void* at = DataOf<V, D>(n) + kSetterOffset<V>;
    if constexpr (kInNode<V, D> || kInSpill<V, D>)
        ::new (at) D(std::forward<F>(f));
    else
        ::new (at) D*(new D(std::forward<F>(f)));
}

template <typename V>
inline V ValueAt(const float* values, float t) {
    using T = ValueTraits<V>;
    if constexpr (std::is_same_v<V, Quaternion>) {
        return math::SlerpUnclamped(T::Load(values), T::Load(values + T::N), t);
    } else {
        V start = T::Load(values);
        V change = T::Load(values + T::N);
        return start + change * t;
    }
}

template <typename V, typename Setter>
void ApplyValue(TweenNode& n, float t) {
    const float* values = std::launder(reinterpret_cast<const float*>(DataOf<V, Setter>(n)));
    SetterOf<V, Setter>(n)(ValueAt<V>(values, t));
}

// Blendable tweens hand the setter the change since the last write, so several can add up on one target.
// They keep the last write's fraction beside their values, in the cold part.
template <typename V, typename Setter>
void ApplyBlend(TweenNode& n, float t) {
    static_assert(!kInNode<V, Setter>, "a blendable tween keeps its values in the cold part");
    Spill& s = *SpillOf(n);
    V change = ValueTraits<V>::Load(std::launder(reinterpret_cast<const float*>(s.data)) + ValueTraits<V>::N);
    SetterOf<V, Setter>(n)(change * (t - s.lastT));
    s.lastT = t;
}

template <ApplyFn Apply, Ease E>
void StepWith(TweenNode& n, float f) {
    Apply(n, n.loopBase + EvaluateEase(E, f));
}
template <ApplyFn Apply, DestroyFn Destroy, size_t... E>
constexpr TweenOps MakeOps(std::index_sequence<E...>) {
    return {Apply, Destroy, {&StepWith<Apply, static_cast<Ease>(E)>...}};
}
template <ApplyFn Apply, DestroyFn Destroy = nullptr>
inline constexpr TweenOps kOps = MakeOps<Apply, Destroy>(std::make_index_sequence<kEaseCount>{});

// Gives a tween its ops, or its curve, and the node the step that goes with both.
inline void SetOps(TweenNode& n, TweenCold& c, const TweenOps* ops) {
    c.ops = ops;
    n.step = ops->step[static_cast<size_t>(n.ease)];
}
inline void SetEase(TweenNode& n, const TweenCold& c, Ease ease) {
    n.ease = ease;
    if (c.ops != nullptr) n.step = c.ops->step[static_cast<size_t>(ease)];
}

template <typename V, typename Getter>
void StartupValue(TweenNode& n, TweenCold& c) {
    using T = ValueTraits<V>;
    if (!(n.flags & kFromSet)) T::Store(c.getter.Get<Getter>()(), StartOf<V>(n));
    V start = T::Load(StartOf<V>(n));
    V end = T::Load(ChangeOf<V>(n));
    if constexpr (std::is_same_v<V, Quaternion>) {
        if (n.flags & kRelative) T::Store(start * end, ChangeOf<V>(n));
    } else {
        if (!(n.flags & kRelative)) T::Store(end - start, ChangeOf<V>(n));
    }
}

}  // namespace tween_detail
}  // namespace engine
