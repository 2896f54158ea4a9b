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
// The node alone: the update calls it for every running tween and reads nothing else on the way.
using ApplyFn = void (*)(TweenNode& node, float t);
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
};

enum class State : uint8_t { Free, Pending, Running, Completed, Killed };

inline constexpr int kInlineBytes = 24;

// A callable kept in place when it fits (no allocation), else on the heap.
struct Box {
    alignas(8) unsigned char bytes[kInlineBytes];
    void (*destroy)(Box&) = nullptr;

    template <typename F>
    static constexpr bool kFits = sizeof(F) <= kInlineBytes &&
                                  alignof(F) <= 8 && std::is_nothrow_move_constructible_v<F>;

    template <typename F>
    void Emplace(F&& f) {
        using D = std::decay_t<F>;
        Reset();
        if constexpr (kFits<D>) {
            ::new (bytes) D(std::forward<F>(f));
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

// Hot data first: a running float tween reads only the first cache line or two.
struct alignas(64) TweenNode {
    float loopTime = 0;     // seconds into the current cycle; negative while the delay runs
    float duration = 0;     // one cycle, seconds
    float invDuration = 0;  // 1 / duration, 0 for a zero-length cycle
    float loopBase = 0;     // added to the eased fraction: the cycle number for incremental loops
    ApplyFn apply = nullptr;
    Liveness* life =
        nullptr;  // target object's liveness (held alive by the cold part); none: no object target
    uint16_t flags = 0;
    Ease ease = Ease::Unset;
    State state = State::Free;
    uint32_t generation = 1;  // beside the state: a stale handle or list entry is told in the first line
    float values[8] = {};  // start (up to 4 floats) then change, or end while not started
    Box setter;
    int32_t loopIndex = 0;
    float delay = 0;
    int32_t loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    int32_t parent = -1;  // sequence that owns it, -1 at top level
    float lastT = 0;      // blendable tweens write the change since this value
};

struct Child {
    int32_t index;
    uint32_t generation;
    float start;  // seconds into the parent's cycle
};

struct TweenCold {
    std::shared_ptr<Liveness> lifeHold;
    const void* key = nullptr;  // what Kill(target) and IsTweening(target) match
    StartupFn startup = nullptr;
    Box getter;
    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
    std::vector<Child> children;        // sequences only, in insertion order
    std::vector<Vector3> shakeOffsets;  // shakes only: offsets at evenly spaced points, first and last zero
    float lastAppendStart = 0;          // sequences: where Join places the next child
    uint8_t valueKind = 0;              // what From accepts: float count, +10 for quaternions; 0 none
};

// How a value type is laid into `values`: N floats of start, then N floats of change.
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

template <typename V>
inline V ValueAt(const TweenNode& n, float t) {
    using T = ValueTraits<V>;
    if constexpr (std::is_same_v<V, Quaternion>) {
        return math::SlerpUnclamped(T::Load(n.values), T::Load(n.values + 4), t);
    } else {
        V start = T::Load(n.values);
        V change = T::Load(n.values + 4);
        return start + change * t;
    }
}

template <typename V, typename Setter>
void ApplyValue(TweenNode& n, float t) {
    n.setter.Get<Setter>()(ValueAt<V>(n, t));
}

// Blendable tweens hand the setter the change since the last write, so several can add up on one target.
template <typename V, typename Setter>
void ApplyBlend(TweenNode& n, float t) {
    V change = ValueTraits<V>::Load(n.values + 4);
    n.setter.Get<Setter>()(change * (t - n.lastT));
    n.lastT = t;
}

template <typename V, typename Getter>
void StartupValue(TweenNode& n, TweenCold& c) {
    using T = ValueTraits<V>;
    if (!(n.flags & kFromSet)) T::Store(c.getter.Get<Getter>()(), n.values);
    V start = T::Load(n.values);
    V end = T::Load(n.values + 4);
    if constexpr (std::is_same_v<V, Quaternion>) {
        if (n.flags & kRelative) T::Store(start * end, n.values + 4);
    } else {
        if (!(n.flags & kRelative)) T::Store(end - start, n.values + 4);
    }
}

}  // namespace tween_detail
}  // namespace engine
