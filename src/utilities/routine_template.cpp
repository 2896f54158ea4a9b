/*
 * Builds timed coroutines and wraps them in items that start them on a host. The step functions
 * wait and call back; both Base forms adapt their callback to the bool-returning one of
 * Interpolate, whose loop does all the blending over time. The functions ending in Routine hand
 * such a step to a RoutineItem, started at once, or to a RoutineChainItem, started at once only as
 * head. Callbacks and settings are passed by value, so they live in the coroutine across its
 * waits.
 */
#include "utilities/routine_template.h"

#include <algorithm>

#include "platform/object/random.h"
#include "platform/object/time.h"

using engine::Behaviour;
using engine::Routine;

RoutineTemplate::Settings::Settings() : curve(LinearCurve()) {}

RoutineTemplate::Settings::Settings(bool invokeOnce, float delaySeconds, bool isPingPong, bool isRepeat,
                                    float intervalSeconds, std::optional<AnimationCurve> shape)
    : invokeOnceBeforeDelay(invokeOnce),
      delay(delaySeconds),
      pingPong(isPingPong),
      repeat(isRepeat),
      interval(intervalSeconds),
      curve(shape ? std::move(*shape) : LinearCurve()) {}

AnimationCurve RoutineTemplate::LinearCurve() {
    // The last two numbers of a key are its tangents. Slope 1 at both ends makes the Hermite
    // segment return its input: at 0.25 the terms are 0.15625 + 0.140625 - 0.046875 = 0.25.
    return AnimationCurve({{0, 0, 1, 1}, {1, 1, 1, 1}});
}

// Flat tangents at both ends make the Hermite segment exactly 3f^2 - 2f^3.
AnimationCurve RoutineTemplate::EaseInOutCurve() {
    // At f = 0.25 that is 0.1875 - 0.03125 = 0.15625, and at 0.5 it is 0.5.
    return AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
}

// ---- step objects ----

Routine RoutineTemplate::DoAfterNextFrame(Action action) {
    // The action is called unchecked, here and in the other waiting and repeating steps, so it
    // must be set; only `onEnd` may be empty.
    co_await engine::NextFrame();
    action();
}

Routine RoutineTemplate::WaitAndDo(float time, Action action) {
    co_await engine::WaitForSeconds(time);
    action();
}

Routine RoutineTemplate::WaitAndDoUnscaled(float time, Action action) {
    // Zero and negative times become a wait of 0.001 seconds.
    co_await engine::WaitForSecondsRealtime(std::max(time, 0.001f));
    action();
}

// Acts first, then waits, so index 0 comes at once. The loop has no exit: the routine lasts until
// it is stopped, and a successor chained after it is not reached.
Routine RoutineTemplate::Repeat(float interval, IndexAction action) {
    const engine::WaitForSeconds wait(interval);
    for (int i = 0;; ++i) {
        action(i);
        co_await wait;
    }
}

// Waits first, unlike the endless form. With 3 repetitions and an interval of 2 the action gets 0,
// 1 and 2 at 2, 4 and 6 seconds, and `onEnd` follows the last without a further wait.
Routine RoutineTemplate::Repeat(int repetitions, float interval, IndexAction action, Action onEnd) {
    const engine::WaitForSeconds wait(interval);
    for (int i = 0; i < repetitions; ++i) {
        co_await wait;
        action(i);
    }
    if (onEnd) onEnd();
}

Routine RoutineTemplate::Repeat(engine::Vector2 interval, IndexAction action) {
    for (int i = 0;; ++i) {
        action(i);
        co_await engine::WaitForSeconds(engine::Random::Get().Range(interval.x, interval.y));
    }
}

// Acts before each wait, so `onEnd` comes one wait after the last action. With drawn waits of 1, 2
// and 1 seconds, three actions fall at 0, 1 and 3, and `onEnd` at 4.
Routine RoutineTemplate::Repeat(int repetitions, engine::Vector2 interval, IndexAction action, Action onEnd) {
    for (int i = 0; i < repetitions; ++i) {
        action(i);
        co_await engine::WaitForSeconds(engine::Random::Get().Range(interval.x, interval.y));
    }
    if (onEnd) onEnd();
}

// Each pass moves t by frame time and applies the curve's value at t / time. With a time of 1 and
// frames of 0.25 the fractions are 0, 0.25, 0.5, 0.75 and a closing 1; ping-pong instead goes on
// with 1, 0.75, 0.5, 0.25 and closes with 0. When `apply` returns false the routine ends at once,
// without `onEnd`.
Routine RoutineTemplate::Interpolate(float time, std::function<bool(float)> apply, Action onEnd,
                                     OptSettings settingsIn) {
    const Settings s = settingsIn ? std::move(*settingsIn) : Settings();
    bool targetGone = false;
    // Every division by `time` sits inside a pass that only runs while 0 < t <= time, so a time of 0 or
    // less can never divide by zero: the passes are empty and only the closing value is applied.
    auto at = [&](float fraction) {
        // An empty `apply` counts as success, so the timing and `onEnd` still run.
        if (apply && !apply(s.curve.Evaluate(fraction))) targetGone = true;
        return !targetGone;
    };
    if (s.delay > 0) {
        // Puts the starting value in place for the length of the delay, which is waited once and
        // not again by repeats.
        if (s.invokeOnceBeforeDelay && !at(0)) co_return;
        co_await engine::WaitForSeconds(s.delay);
    }
    do {
        float t = 0;
        while (t < time) {
            if (!at(t / time)) co_return;
            co_await engine::NextFrame();
            t += engine::Time::Get().deltaTime;
        }
        // Frame steps rarely land on `time`, so the closing value is applied apart: with a time of
        // 1 and frames of 0.3 the pass above ends at 0.9.
        if (s.pingPong) {
            for (t = time; t > 0; t -= engine::Time::Get().deltaTime) {
                if (!at(t / time)) co_return;
                co_await engine::NextFrame();
            }
            if (!at(0)) co_return;
        } else if (!at(1)) {
            co_return;
        }
        // Runs after every pass, before the interval. That interval is waited after the last pass
        // too, so a chained successor starts only when it is over. With a time of 0 or less it is
        // the only wait between repeats.
        if (onEnd) onEnd();
        co_await engine::WaitForSeconds(s.interval);
    } while (s.repeat);
}

namespace {
template <typename T>
T Mix(const T& from, const T& to, float k) {
    // k of exactly 1 is the end value itself, not a value rounded near it.
    if (k == 1) return to;
    if constexpr (std::is_same_v<T, engine::Quaternion>) {
        // The same rotation on the near side, so the blend never passes through zero length.
        const engine::Quaternion end = glm::dot(from, to) < 0 ? -to : to;
        // For unit quaternions and k from 0 to 1 the sum is shortest halfway between perpendicular
        // ones, about 0.707, so normalize has a length to divide by.
        return glm::normalize(from + (end - from) * k);
    } else {
        // k is not limited to 0..1: from 0 to 10, a curve value of 1.2 gives 12. At k = 1 a blend
        // from 1e8 to 1 would give 0 in floats, as the difference rounds to -1e8.
        return from + (to - from) * k;
    }
}
}  // namespace

template <typename T>
Routine RoutineTemplate::Base(float time, T from, T to, std::function<void(T)> action, Action onEnd,
                              OptSettings settings) {
    std::function<bool(float)> apply;
    if (action) {
        // Both ends are copied now, so a chained step blends from the value given when it was
        // built, even if the target has changed before it starts.
        apply = [from, to, action = std::move(action)](float k) {
            action(Mix(from, to, k));
            return true;
        };
    }
    return Interpolate(time, std::move(apply), std::move(onEnd), std::move(settings));
}

// Other source files cannot instantiate the body themselves, so the value types they may use are
// instantiated here.
template Routine RoutineTemplate::Base<float>(float, float, float, std::function<void(float)>, Action,
                                              OptSettings);
template Routine RoutineTemplate::Base<engine::Color>(float, engine::Color, engine::Color,
                                                      std::function<void(engine::Color)>, Action,
                                                      OptSettings);
template Routine RoutineTemplate::Base<engine::Vector2>(float, engine::Vector2, engine::Vector2,
                                                        std::function<void(engine::Vector2)>, Action,
                                                        OptSettings);
template Routine RoutineTemplate::Base<engine::Vector3>(float, engine::Vector3, engine::Vector3,
                                                        std::function<void(engine::Vector3)>, Action,
                                                        OptSettings);
template Routine RoutineTemplate::Base<engine::Quaternion>(float, engine::Quaternion, engine::Quaternion,
                                                           std::function<void(engine::Quaternion)>, Action,
                                                           OptSettings);

Routine RoutineTemplate::Base(float time, std::function<void(float)> action, Action onEnd,
                              OptSettings settings) {
    std::function<bool(float)> apply;
    if (action) {
        apply = [action = std::move(action)](float k) {
            action(k);
            return true;
        };
    }
    return Interpolate(time, std::move(apply), std::move(onEnd), std::move(settings));
}

// ---- started on a host ----

RoutineItem RoutineTemplate::DoAfterNextFrameRoutine(Behaviour* host, Action action) {
    return RoutineItem(host, DoAfterNextFrame(std::move(action)), true);
}
// True starts the item at once as head of a chain; false leaves it idle until its predecessor's
// wrapper, or the caller, calls Start.
RoutineChainItem RoutineTemplate::DoAfterNextFrameRoutine(Behaviour* host, Action action, bool chianHead) {
    return RoutineChainItem(host, DoAfterNextFrame(std::move(action)), chianHead);
}
RoutineItem RoutineTemplate::WaitAndDoRoutine(Behaviour* host, float time, Action action) {
    return RoutineItem(host, WaitAndDo(time, std::move(action)), true);
}
RoutineChainItem RoutineTemplate::WaitAndDoRoutine(Behaviour* host, float time, Action action,
                                                   bool chianHead) {
    return RoutineChainItem(host, WaitAndDo(time, std::move(action)), chianHead);
}
RoutineItem RoutineTemplate::WaitAndDoRoutineUnscaled(Behaviour* host, float time, Action action) {
    return RoutineItem(host, WaitAndDoUnscaled(time, std::move(action)), true);
}

// The second argument tells these overloads apart: a bool makes a chain item, an int counts
// repetitions, a float or Vector2 is the interval of an endless repeat.
RoutineItem RoutineTemplate::RepeatRoutine(Behaviour* host, float interval, IndexAction action) {
    return RoutineItem(host, Repeat(interval, std::move(action)), true);
}
RoutineChainItem RoutineTemplate::RepeatRoutine(Behaviour* host, bool chainHead, float interval,
                                                IndexAction action) {
    return RoutineChainItem(host, Repeat(interval, std::move(action)), chainHead);
}
RoutineItem RoutineTemplate::RepeatRoutine(Behaviour* host, int repetitions, float interval,
                                           IndexAction action, Action onEnd) {
    return RoutineItem(host, Repeat(repetitions, interval, std::move(action), std::move(onEnd)), true);
}
RoutineChainItem RoutineTemplate::RepeatRoutine(Behaviour* host, bool chainHead, int repetitions,
                                                float interval, IndexAction action, Action onEnd) {
    return RoutineChainItem(host, Repeat(repetitions, interval, std::move(action), std::move(onEnd)),
                            chainHead);
}
RoutineItem RoutineTemplate::RepeatRoutine(Behaviour* host, engine::Vector2 interval, IndexAction action) {
    return RoutineItem(host, Repeat(interval, std::move(action)), true);
}
RoutineChainItem RoutineTemplate::RepeatRoutine(Behaviour* host, bool chainHead, engine::Vector2 interval,
                                                IndexAction action) {
    return RoutineChainItem(host, Repeat(interval, std::move(action)), chainHead);
}
// Uses the form that acts before waiting, so changing a counted call from a fixed interval to a
// range moves its first action to the start.
RoutineItem RoutineTemplate::RepeatRoutine(Behaviour* host, int repetitions, engine::Vector2 interval,
                                           IndexAction action, Action onEnd) {
    return RoutineItem(host, Repeat(repetitions, interval, std::move(action), std::move(onEnd)), true);
}
RoutineChainItem RoutineTemplate::RepeatRoutine(Behaviour* host, bool chainHead, int repetitions,
                                                engine::Vector2 interval, IndexAction action, Action onEnd) {
    return RoutineChainItem(host, Repeat(repetitions, interval, std::move(action), std::move(onEnd)),
                            chainHead);
}

RoutineItem RoutineTemplate::LerpRoutine(Behaviour* host, float time, std::function<void(float)> action,
                                         Action onEnd, OptSettings settings) {
    return RoutineItem(host, Base(time, std::move(action), std::move(onEnd), std::move(settings)), true);
}
RoutineChainItem RoutineTemplate::LerpRoutine(Behaviour* host, bool chainHead, float time,
                                              std::function<void(float)> action, Action onEnd,
                                              OptSettings settings) {
    return RoutineChainItem(host, Base(time, std::move(action), std::move(onEnd), std::move(settings)),
                            chainHead);
}

// Plain overloads for each type rather than a template: `action` can then be a lambda, from which
// T could not be deduced through std::function.
#define TG_LERP_ROUTINE_BODY(T)                                                                              \
    RoutineItem RoutineTemplate::LerpRoutine(Behaviour* host, float time, T from, T to,                      \
                                             std::function<void(T)> action, Action onEnd,                    \
                                             OptSettings settings) {                                         \
        return RoutineItem(                                                                                  \
            host, Base<T>(time, from, to, std::move(action), std::move(onEnd), std::move(settings)), true);  \
    }                                                                                                        \
    RoutineChainItem RoutineTemplate::LerpRoutine(Behaviour* host, bool chainHead, float time, T from, T to, \
                                                  std::function<void(T)> action, Action onEnd,               \
                                                  OptSettings settings) {                                    \
        return RoutineChainItem(                                                                             \
            host, Base<T>(time, from, to, std::move(action), std::move(onEnd), std::move(settings)),         \
            chainHead);                                                                                      \
    }
TG_LERP_ROUTINE_BODY(float)
TG_LERP_ROUTINE_BODY(engine::Color)
TG_LERP_ROUTINE_BODY(engine::Vector2)
TG_LERP_ROUTINE_BODY(engine::Vector3)
TG_LERP_ROUTINE_BODY(engine::Quaternion)
#undef TG_LERP_ROUTINE_BODY
