// The game's library of timed routines: wait and act, act after the next frame, repeat, interpolate along a
// curve, move, scale, rotate, recolour, check the connection. Stateless; every routine runs on a host.
// Functions taking a host return a started RoutineItem, or with `chainHead` a RoutineChainItem (started
// only when it is the head); the others return an unstarted step object.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/object/transform.h"
#include "platform/routine/routine.h"
#include "utilities/animation_curve.h"
#include "utilities/routine_item.h"

// Starts, chains and builds timed steps for game objects. With a host, callers get back a
// RoutineItem, or a RoutineChainItem if they also pass `chainHead`; without one they get the bare
// step. The scale, move, rotation and colour steps capture their start value when they are built,
// put it with the target in a callback and hand that to Interpolate, which feeds it the curve
// value. The callback looks its object up again on each call and returns false once it is gone.
// The one data member, `echoServer`, is static and mutable, so a change to it is seen by all
// callers.
class RoutineTemplate {
public:
    using Action = std::function<void()>;
    using IndexAction = std::function<void(int)>;

    // The scale, move, rotation and colour functions pass these options on to Interpolate without
    // reading them, so a new option takes effect there and needs no change in the wrappers.
    class Settings {
    public:
        // Each field except `curve` has an initializer below, so the curve is the one member this
        // constructor has to provide for itself.
        Settings();
        // A missing curve means the linear one.
        Settings(bool invokeOnceBeforeDelay, float delay, bool pingPong, bool repeat, float interval,
                 std::optional<AnimationCurve> curve = std::nullopt);

        // With a delay: apply the start value once before waiting.
        bool invokeOnceBeforeDelay = false;
        float delay = 0;  // game seconds before the first pass
        bool pingPong = false;
        bool repeat = false;
        float interval = 0;  // game seconds after each cycle
        // A curve may leave the range 0 to 1, because the blends do not clamp: a value of 1.2 on
        // the way from 0 to 10 gives 12, an overshoot that comes back when the curve does.
        AnimationCurve curve;
    };
    using OptSettings = std::optional<Settings>;

    // Picks the components a motion may change, not a direction to move in: with XZ the y
    // component of the target is ignored. A new enumerator also needs a case in Mask, which
    // otherwise treats it like ALL.
    enum class Axis { X = 0, Y = 1, Z = 2, XY = 3, XZ = 4, YZ = 5, ALL = 6 };

    // New curve objects on every call.
    static AnimationCurve LinearCurve();
    static AnimationCurve EaseInOutCurve();

    // Where CheckInternetConnection sends its request when no echo server is given.
    static inline std::string echoServer = "https://example.com/";

    // --- started on a host ---
    static RoutineItem DoAfterNextFrameRoutine(engine::Behaviour* host, Action action);
    // Here and in WaitAndDoRoutine the chain flag comes last; the other chain overloads take it
    // directly after the host.
    static RoutineChainItem DoAfterNextFrameRoutine(engine::Behaviour* host, Action action, bool chianHead);
    static RoutineItem WaitAndDoRoutine(engine::Behaviour* host, float time, Action action);
    // The flag's value does not choose the return type, its presence does: passing false still
    // selects this overload and gives a chain item.
    static RoutineChainItem WaitAndDoRoutine(engine::Behaviour* host, float time, Action action,
                                             bool chianHead);
    // There is no chain overload of this one. To chain it, wrap the WaitAndDoUnscaled step in a
    // RoutineChainItem, as ChangeColor does with its own step.
    static RoutineItem WaitAndDoRoutineUnscaled(engine::Behaviour* host, float time, Action action);

    // An integer is still an interval here: RepeatRoutine(host, 3, f) converts 3 to 3.0f and does
    // not ask for three calls. The counted overload needs the interval as well.
    static RoutineItem RepeatRoutine(engine::Behaviour* host, float interval, IndexAction action);
    // `chainHead` has to be a real bool. RepeatRoutine(host, true, 0.5f, f) lands here, but with 1
    // in place of true the int overload is the better match, and the 1 becomes a repetition count.
    static RoutineChainItem RepeatRoutine(engine::Behaviour* host, bool chainHead, float interval,
                                          IndexAction action);
    // The default `onEnd` is an empty std::function, which throws std::bad_function_call when
    // invoked, so it must be tested before it is called. The same holds for the other `onEnd`
    // parameters in this class.
    static RoutineItem RepeatRoutine(engine::Behaviour* host, int repetitions, float interval,
                                     IndexAction action, Action onEnd = nullptr);
    // With both a flag and a count, the flag comes first: (host, true, 3, 0.5f, f) is a chain head
    // with three repetitions.
    static RoutineChainItem RepeatRoutine(engine::Behaviour* host, bool chainHead, int repetitions,
                                          float interval, IndexAction action, Action onEnd = nullptr);
    // The vector carries the two bounds of the interval in x and y; it has nothing to do with a
    // place or direction.
    static RoutineItem RepeatRoutine(engine::Behaviour* host, engine::Vector2 interval, IndexAction action);
    static RoutineChainItem RepeatRoutine(engine::Behaviour* host, bool chainHead, engine::Vector2 interval,
                                          IndexAction action);
    static RoutineItem RepeatRoutine(engine::Behaviour* host, int repetitions, engine::Vector2 interval,
                                     IndexAction action, Action onEnd = nullptr);
    static RoutineChainItem RepeatRoutine(engine::Behaviour* host, bool chainHead, int repetitions,
                                          engine::Vector2 interval, IndexAction action,
                                          Action onEnd = nullptr);

    // The core with the curve value k itself.
    static RoutineItem LerpRoutine(engine::Behaviour* host, float time, std::function<void(float)> action,
                                   Action onEnd = nullptr, OptSettings settings = std::nullopt);
    // `action` returns nothing, so unlike the callback of Interpolate it cannot end the routine
    // when an object it uses is gone. A caller that captures such an object has to check for that
    // inside the action.
    static RoutineChainItem LerpRoutine(engine::Behaviour* host, bool chainHead, float time,
                                        std::function<void(float)> action, Action onEnd = nullptr,
                                        OptSettings settings = std::nullopt);
// These are plain overloads, not one template, and this matters to callers: a lambda converts to
// std::function<void(T)> only when T is already fixed, while a template would try to deduce T from
// the lambda and fail.
#define TG_LERP_ROUTINE(T)                                                                                 \
    static RoutineItem LerpRoutine(engine::Behaviour* host, float time, T from, T to,                      \
                                   std::function<void(T)> action, Action onEnd = nullptr,                  \
                                   OptSettings settings = std::nullopt);                                   \
    static RoutineChainItem LerpRoutine(engine::Behaviour* host, bool chainHead, float time, T from, T to, \
                                        std::function<void(T)> action, Action onEnd = nullptr,             \
                                        OptSettings settings = std::nullopt);
    // Each line expands to two overloads, a started one and a chained one. A new type needs a line
    // here and has to be one that Base can interpolate, so the list at Base grows with this one.
    TG_LERP_ROUTINE(float)
    TG_LERP_ROUTINE(engine::Color)
    TG_LERP_ROUTINE(engine::Vector2)
    TG_LERP_ROUTINE(engine::Vector3)
    TG_LERP_ROUTINE(engine::Quaternion)
#undef TG_LERP_ROUTINE

    // Sends an HTTP HEAD request (real seconds of `timeout`; 0 or less: none) and calls back whether it was
    // answered with status 200. Polled once per frame; the frame never waits for the network. An empty
    // `server` means `echoServer`.
    static RoutineItem CheckInternetConnection(engine::Behaviour* host, std::function<void(bool)> callback,
                                               float timeout = 5, std::string server = "");
    // The callback is the only way to the answer; the returned chain item is there before the
    // request has been answered.
    static RoutineChainItem CheckInternetConnection(engine::Behaviour* host, bool chainHead,
                                                    std::function<void(bool)> callback, float timeout = 5,
                                                    std::string server = "");
    // Callback and server name are taken by value because the step outlives this call: it is
    // polled over later frames, when a reference to a caller's temporary would dangle.
    static engine::Routine CheckInternetConnection(std::function<void(bool)> callback, float timeout = 5,
                                                   std::string server = "");

    // Local scale; `from` is read now. Forms without a transform work on the host's.
    static RoutineItem ScaleTo(engine::Behaviour* host, engine::Transform* transform, engine::Vector3 target,
                               float time, Axis axis = Axis::ALL, Action onEnd = nullptr,
                               OptSettings settings = std::nullopt);
    // `transform` must not be null, whatever the flag says: its scale is read while the step is
    // built, before any chain item exists.
    static RoutineChainItem ScaleTo(engine::Behaviour* host, bool chainHead, engine::Transform* transform,
                                    engine::Vector3 target, float time, Axis axis = Axis::ALL,
                                    Action onEnd = nullptr, OptSettings settings = std::nullopt);
    // The host has two roles here, as runner of the routine and as the object being scaled, so it
    // must not be null.
    static RoutineItem ScaleTo(engine::Behaviour* host, engine::Vector3 target, float time,
                               Axis axis = Axis::ALL, Action onEnd = nullptr,
                               OptSettings settings = std::nullopt);
    // `from` is also read at once when `chainHead` is false. The item then starts from the scale
    // the object had while the chain was put together, not from the one that earlier items leave
    // behind.
    static RoutineChainItem ScaleTo(engine::Behaviour* host, bool chainHead, engine::Vector3 target,
                                    float time, Axis axis = Axis::ALL, Action onEnd = nullptr,
                                    OptSettings settings = std::nullopt);
    // If the step is started later, the old start value still counts. Built at scale 1 with target
    // 2, it writes 1.5 at k = 0.5, even if the object has been set to 3 in the meantime.
    static engine::Routine ScaleTo(engine::Transform* transform, engine::Vector3 target, float time,
                                   Axis axis = Axis::ALL, Action onEnd = nullptr,
                                   OptSettings settings = std::nullopt);

    // World (Space::World) or local (Space::Self) position; `from` is read now.
    static RoutineItem MoveTo(engine::Behaviour* host, engine::Transform* transform, engine::Vector3 target,
                              float time, Axis axis = Axis::ALL, engine::Space space = engine::Space::World,
                              Action onEnd = nullptr, OptSettings settings = std::nullopt);
    // `target` and the captured start are both in `space`. With Space::Self a target of (0, 0, 0)
    // is the parent's origin, not that of the world.
    static RoutineChainItem MoveTo(engine::Behaviour* host, bool chainHead, engine::Transform* transform,
                                   engine::Vector3 target, float time, Axis axis = Axis::ALL,
                                   engine::Space space = engine::Space::World, Action onEnd = nullptr,
                                   OptSettings settings = std::nullopt);
    static RoutineItem MoveTo(engine::Behaviour* host, engine::Vector3 target, float time,
                              Axis axis = Axis::ALL, engine::Space space = engine::Space::World,
                              Action onEnd = nullptr, OptSettings settings = std::nullopt);
    // Moves the host's own transform, whose position is captured now, even if the item waits for
    // its turn in the chain.
    static RoutineChainItem MoveTo(engine::Behaviour* host, bool chainHead, engine::Vector3 target,
                                   float time, Axis axis = Axis::ALL,
                                   engine::Space space = engine::Space::World, Action onEnd = nullptr,
                                   OptSettings settings = std::nullopt);
    // x, y, z are an absolute position, as with the vector forms.
    static RoutineItem MoveTo(engine::Behaviour* host, float x, float y, float z, float time,
                              Axis axis = Axis::ALL, engine::Space space = engine::Space::World,
                              Action onEnd = nullptr, OptSettings settings = std::nullopt);
    // The three coordinates are packed into a vector, so `axis` still decides which of them count:
    // with Axis::Y the values of x and z have no effect.
    static RoutineChainItem MoveTo(engine::Behaviour* host, bool chainHead, float x, float y, float z,
                                   float time, Axis axis = Axis::ALL,
                                   engine::Space space = engine::Space::World, Action onEnd = nullptr,
                                   OptSettings settings = std::nullopt);
    // The first argument tells the overloads apart: a Transform* gives this bare step, a
    // Behaviour* one that is bound to a host.
    static engine::Routine MoveTo(engine::Transform* transform, engine::Vector3 target, float time,
                                  Axis axis = Axis::ALL, engine::Space space = engine::Space::World,
                                  Action onEnd = nullptr, OptSettings settings = std::nullopt);

    // Towards the Euler angles `target` (degrees), interpolated per component, so beyond 360 works.
    static RoutineItem RotateTo(engine::Behaviour* host, float time, engine::Transform* transform,
                                engine::Vector3 target, Axis axis = Axis::ALL,
                                engine::Space space = engine::Space::World, Action onEnd = nullptr,
                                OptSettings settings = std::nullopt);
    // Mind the argument order: the rotation functions with a host take `time` before the transform
    // and the angles, while ScaleTo and MoveTo take it after the target.
    static RoutineChainItem RotateTo(engine::Behaviour* host, bool chainHead, float time,
                                     engine::Transform* transform, engine::Vector3 target,
                                     Axis axis = Axis::ALL, engine::Space space = engine::Space::World,
                                     Action onEnd = nullptr, OptSettings settings = std::nullopt);
    static RoutineItem RotateTo(engine::Behaviour* host, float time, engine::Vector3 target,
                                Axis axis = Axis::ALL, engine::Space space = engine::Space::World,
                                Action onEnd = nullptr, OptSettings settings = std::nullopt);
    // RotateTo takes the final angles and the Rotate overloads with a host take an amount to add.
    // At 30 degrees, a value of 90 ends at 90 with RotateTo and at 120 with Rotate.
    static RoutineChainItem RotateTo(engine::Behaviour* host, bool chainHead, float time,
                                     engine::Vector3 target, Axis axis = Axis::ALL,
                                     engine::Space space = engine::Space::World, Action onEnd = nullptr,
                                     OptSettings settings = std::nullopt);
    // Towards the current Euler angles (read now) plus `value`.
    static RoutineItem Rotate(engine::Behaviour* host, float time, engine::Transform* transform,
                              engine::Vector3 value, Axis axis = Axis::ALL,
                              engine::Space space = engine::Space::World, Action onEnd = nullptr,
                              OptSettings settings = std::nullopt);
    // The end angles are worked out now, from the rotation at the time of this call, and stay
    // fixed while the item waits in its chain.
    static RoutineChainItem Rotate(engine::Behaviour* host, bool chainHead, float time,
                                   engine::Transform* transform, engine::Vector3 value, Axis axis = Axis::ALL,
                                   engine::Space space = engine::Space::World, Action onEnd = nullptr,
                                   OptSettings settings = std::nullopt);
    static RoutineItem Rotate(engine::Behaviour* host, float time, engine::Vector3 value,
                              Axis axis = Axis::ALL, engine::Space space = engine::Space::World,
                              Action onEnd = nullptr, OptSettings settings = std::nullopt);
    static RoutineChainItem Rotate(engine::Behaviour* host, bool chainHead, float time, engine::Vector3 value,
                                   Axis axis = Axis::ALL, engine::Space space = engine::Space::World,
                                   Action onEnd = nullptr, OptSettings settings = std::nullopt);
    // Since x comes first, a turn about y has to spell out both: Rotate(host, 2.0f, 0.0f, 90.0f).
    // With all three left out, the target equals the current angles.
    static RoutineItem Rotate(engine::Behaviour* host, float time, float x = 0, float y = 0, float z = 0,
                              Axis axis = Axis::ALL, engine::Space space = engine::Space::World,
                              Action onEnd = nullptr, OptSettings settings = std::nullopt);
    // Pass `time` as a float in these two overloads. In Rotate(host, 2, 90) the 2 converts equally
    // well to the float time and to the bool flag, and the call does not compile as ambiguous.
    static RoutineChainItem Rotate(engine::Behaviour* host, bool chainHead, float time, float x = 0,
                                   float y = 0, float z = 0, Axis axis = Axis::ALL,
                                   engine::Space space = engine::Space::World, Action onEnd = nullptr,
                                   OptSettings settings = std::nullopt);
    static RoutineItem Rotate(engine::Behaviour* host, float time, engine::Transform* transform, float x,
                              float y, float z, Axis axis = Axis::ALL,
                              engine::Space space = engine::Space::World, Action onEnd = nullptr,
                              OptSettings settings = std::nullopt);
    // Only the overloads with a host add to the current angles. The bare step of the same name,
    // declared next, takes its vector as the absolute end angles, so the two cannot be swapped for
    // each other.
    static RoutineChainItem Rotate(engine::Behaviour* host, bool chainHead, float time,
                                   engine::Transform* transform, float x, float y, float z,
                                   Axis axis = Axis::ALL, engine::Space space = engine::Space::World,
                                   Action onEnd = nullptr, OptSettings settings = std::nullopt);
    // Unstarted: `from` (also the start angles for unselected components) is read now.
    static engine::Routine Rotate(engine::Transform* transform, engine::Vector3 target, float time,
                                  Axis axis = Axis::ALL, engine::Space space = engine::Space::World,
                                  Action onEnd = nullptr, OptSettings settings = std::nullopt);

    // Graphics (engine::Graphic and anything else with GetColor/SetColor or a public `color`); `from` is read
    // now.
    template <typename G>
    static engine::Routine ChangeColor(float time, G* graphic, engine::Color to, Action onEnd = nullptr,
                                       OptSettings settings = std::nullopt);
    template <typename G>
    static RoutineItem ChangeColor(engine::Behaviour* host, float time, G* graphic, engine::Color to,
                                   Action onEnd = nullptr, OptSettings settings = std::nullopt) {
        // The float as first argument selects the step overload, so this is no recursion. The step
        // is built, and the graphic's colour read, before the RoutineItem is constructed.
        return RoutineItem(host, ChangeColor(time, graphic, to, std::move(onEnd), std::move(settings)), true);
    }
    template <typename G>
    static RoutineChainItem ChangeColor(engine::Behaviour* host, bool chainHead, float time, G* graphic,
                                        engine::Color to, Action onEnd = nullptr,
                                        OptSettings settings = std::nullopt) {
        // Same step as in the started form; `chainHead` takes the place of the fixed true, so a
        // later item is built here without being started.
        return RoutineChainItem(host, ChangeColor(time, graphic, to, std::move(onEnd), std::move(settings)),
                                chainHead);
    }
    // Red, green and blue stay as the graphic has them now; only alpha goes to `to`.
    template <typename G>
    static RoutineItem ChangeAlpha(engine::Behaviour* host, float time, G* graphic, float to,
                                   Action onEnd = nullptr, OptSettings settings = std::nullopt) {
        // `graphic` must not be null, as it is dereferenced here to work out the target colour
        // before ChangeColor is entered.
        return ChangeColor(host, time, graphic, AlphaTarget(*graphic, to), std::move(onEnd),
                           std::move(settings));
    }
    // Red, green and blue are fixed while the chain is built and are written again with each alpha
    // value. If an earlier item turns the graphic red, this one brings back the colour from
    // before.
    template <typename G>
    static RoutineChainItem ChangeAlpha(engine::Behaviour* host, bool chainHead, float time, G* graphic,
                                        float to, Action onEnd = nullptr,
                                        OptSettings settings = std::nullopt) {
        return ChangeColor(host, chainHead, time, graphic, AlphaTarget(*graphic, to), std::move(onEnd),
                           std::move(settings));
    }

    // --- step objects, unstarted ---
    static engine::Routine DoAfterNextFrame(Action action);
    static engine::Routine WaitAndDo(float time, Action action);
    // `time` is raised to at least 0.001 s.
    static engine::Routine WaitAndDoUnscaled(float time, Action action);
    // Endless: action(0) at once, then one call per `interval`.
    static engine::Routine Repeat(float interval, IndexAction action);
    // Counted: each call after its interval, then onEnd.
    static engine::Routine Repeat(int repetitions, float interval, IndexAction action,
                                  Action onEnd = nullptr);
    // Random interval between x and y, drawn afresh each time; the call comes before each wait.
    static engine::Routine Repeat(engine::Vector2 interval, IndexAction action);
    // The count comes first and must be there: Repeat(3, f) compiles too, but picks the endless
    // form with an interval of 3.
    static engine::Routine Repeat(int repetitions, engine::Vector2 interval, IndexAction action,
                                  Action onEnd = nullptr);
    // from + (to - from) * k, not clamped; quaternions normalised. T: float, Color, Vector2, Vector3,
    // Quaternion.
    template <typename T>
    static engine::Routine Base(float time, T from, T to, std::function<void(T)> action,
                                Action onEnd = nullptr, OptSettings settings = std::nullopt);
    // Hands the curve value straight to `action`, for callers that do their own blending or drive
    // several values from one k.
    static engine::Routine Base(float time, std::function<void(float)> action, Action onEnd = nullptr,
                                OptSettings settings = std::nullopt);

    // The interpolation every lerp, move, scale, rotation and colour change runs. `apply` gets the curve
    // value k; returning false (its target is gone) ends the routine.
    static engine::Routine Interpolate(float time, std::function<bool(float)> apply, Action onEnd,
                                       OptSettings settings);

private:
    // The choice is made at compile time and the branch not taken is never instantiated, so G
    // needs only one of the two. GetColor has to be const, because `g` is a const reference; a
    // non-const one is not found and `color` is used instead.
    template <typename G>
    static engine::Color ReadColor(const G& g) {
        if constexpr (requires { g.GetColor(); })
            return g.GetColor();
        else
            return g.color;
    }
    // Tested separately from the getter, so a type with GetColor but no SetColor is read through
    // the function and written through its field. Where both a setter and a field exist the setter
    // wins, and whatever else it does still happens.
    template <typename G>
    static void WriteColor(G& g, const engine::Color& c) {
        if constexpr (requires { g.SetColor(c); })
            g.SetColor(c);
        else
            g.color = c;
    }
    // Works on a copy, so the graphic itself is untouched: (1, 0.5, 0, 1) with alpha 0 gives the
    // target (1, 0.5, 0, 0). As start and target then agree in red, green and blue, blending moves
    // alpha alone.
    template <typename G>
    static engine::Color AlphaTarget(const G& g, float alpha) {
        engine::Color c = ReadColor(g);
        c.a = alpha;
        return c;
    }
};

template <typename G>
engine::Routine RoutineTemplate::ChangeColor(float time, G* graphic, engine::Color to, Action onEnd,
                                             OptSettings settings) {
    // Read once, outside the callback. Reading it on each call would blend from the value just
    // written, and the steps would no longer follow the curve.
    const engine::Color from = ReadColor(*graphic);
    // The callback runs in later frames, when the graphic may have been destroyed. The Ref can
    // tell; a captured raw pointer would dangle.
    engine::Ref<G> target(graphic);
    auto apply = [target, from, to](float k) {
        G* g = target.Get();
        // Ends the routine instead of writing to an object that is gone.
        if (g == nullptr) return false;
        // At k = 1 the target is written as it is, since from + (to - from) can miss it by a
        // rounding error. Other values are blended without a clamp: alpha from 1 to 0 gives 0.5 at
        // k = 0.5 and -0.1 at k = 1.1.
        WriteColor(*g, k == 1 ? to : engine::math::LerpUnclamped(from, to, k));
        return true;
    };
    // `apply` is moved with its captures into the step, which needs nothing from this stack frame
    // afterwards.
    return Interpolate(time, std::move(apply), std::move(onEnd), std::move(settings));
}
