// Moving, scaling and rotating transforms over time.
#include "utilities/routine_template.h"

using engine::Behaviour;
using engine::Routine;
using engine::Space;
using engine::Transform;
using engine::Vector3;
using Axis = RoutineTemplate::Axis;

namespace {

// 1 for each component the axis selects.
Vector3 Mask(Axis axis) {
    // There is no default label, so compilers that check switches over enums can warn when a new
    // enumerator has no case.
    switch (axis) {
        case Axis::X:
            return {1, 0, 0};
        case Axis::Y:
            return {0, 1, 0};
        case Axis::Z:
            return {0, 0, 1};
        case Axis::XY:
            return {1, 1, 0};
        case Axis::XZ:
            return {1, 0, 1};
        case Axis::YZ:
            return {0, 1, 1};
        // Leaves the switch for the return below it, which also serves a value cast from outside
        // the enum: such a value selects all three components.
        case Axis::ALL:
            break;
    }
    return {1, 1, 1};
}

// Takes each component whole from one side or the other, with no arithmetic on it. Chosen (5, 6,
// 7), other (1, 2, 3) and mask (1, 0, 1) give (5, 2, 7).
Vector3 Select(const Vector3& chosen, const Vector3& other, const Vector3& mask) {
    return {mask.x != 0 ? chosen.x : other.x, mask.y != 0 ? chosen.y : other.y,
            mask.z != 0 ? chosen.z : other.z};
}

// The end point is returned directly because rounding can lose it: with float components, going
// from 1e8 to 1 the difference rounds to -1e8 and the sum would be 0, not 1. At k = 0 no such case
// is needed, since adding zero leaves `from`.
Vector3 Blend(const Vector3& from, const Vector3& to, float k) {
    return k == 1 ? to : from + (to - from) * k;
}

// Serves both for the start value and for the unselected components on each call. Its choice of
// space must match the setter used in MoveTo, or world and local coordinates would mix.
Vector3 ReadPosition(const Transform& t, Space space) {
    return space == Space::World ? t.Position() : t.LocalPosition();
}
// Used only while a rotation is being set up, never from within the running callback.
Vector3 ReadAngles(const Transform& t, Space space) {
    return space == Space::World ? t.EulerAngles() : t.LocalEulerAngles();
}

// Supplies the transform for the overloads that name only a host. The steps read from it as soon
// as they are built, so those overloads need a real host.
Transform* Own(Behaviour* host) {
    return host != nullptr ? &host->GetTransform() : nullptr;
}

}  // namespace

// Builds the step behind the other ScaleTo overloads. `transform` is dereferenced at once and must
// not be null; if it disappears later, the routine just ends.
Routine RoutineTemplate::ScaleTo(Transform* transform, Vector3 target, float time, Axis axis, Action onEnd,
                                 OptSettings settings) {
    const Vector3 from = transform->LocalScale();
    const Vector3 mask = Mask(axis);
    engine::Ref<Transform> ref(transform);
    auto apply = [ref, from, target, mask](float k) {
        Transform* t = ref.Get();
        if (t == nullptr) return false;
        // Unselected components are read back from the transform on each call, not from the start.
        // One routine can therefore scale x while another scales y, and neither undoes the other's
        // work.
        t->SetLocalScale(Select(Blend(from, target, k), t->LocalScale(), mask));
        return true;
    };
    return Interpolate(time, std::move(apply), std::move(onEnd), std::move(settings));
}

// Builds the step behind the other MoveTo overloads. The start is read in the same space in which
// the callback later writes.
Routine RoutineTemplate::MoveTo(Transform* transform, Vector3 target, float time, Axis axis, Space space,
                                Action onEnd, OptSettings settings) {
    const Vector3 from = ReadPosition(*transform, space);
    const Vector3 mask = Mask(axis);
    engine::Ref<Transform> ref(transform);
    auto apply = [ref, from, target, mask, space](float k) {
        Transform* t = ref.Get();
        if (t == nullptr) return false;
        // With start (0, 0, 0), target (10, 5, 0), Axis::X and k = 0.5, the blend is (5, 2.5, 0).
        // Only its x is used, so an object that something else has lifted to y = 3 goes to (5, 3,
        // z).
        const Vector3 v = Select(Blend(from, target, k), ReadPosition(*t, space), mask);
        if (space == Space::World)
            t->SetPosition(v);
        else
            t->SetLocalPosition(v);
        return true;
    };
    return Interpolate(time, std::move(apply), std::move(onEnd), std::move(settings));
}

// `target` holds absolute end angles, despite the name shared with the relative overloads below;
// those add the current angles first and then arrive here through RotateTo.
Routine RoutineTemplate::Rotate(Transform* transform, Vector3 target, float time, Axis axis, Space space,
                                Action onEnd, OptSettings settings) {
    // Unselected components keep the angles of the call, not whatever the rotation reads back as later.
    const Vector3 start = ReadAngles(*transform, space);
    const Vector3 mask = Mask(axis);
    engine::Ref<Transform> ref(transform);
    auto apply = [ref, start, target, mask, space](float k) {
        Transform* t = ref.Get();
        if (t == nullptr) return false;
        // Plain numbers are blended, with no search for the shorter way: from 350 to 10 the
        // halfway point is 180, while from 350 to 370 it is 360. All three angles are written on
        // each call, so two rotations running on one transform overwrite each other, even with
        // different axes.
        const Vector3 angles = Select(Blend(start, target, k), start, mask);
        if (space == Space::World)
            t->SetEulerAngles(angles);
        else
            t->SetLocalEulerAngles(angles);
        return true;
    };
    return Interpolate(time, std::move(apply), std::move(onEnd), std::move(settings));
}

// ---- scale ----

RoutineItem RoutineTemplate::ScaleTo(Behaviour* host, Transform* transform, Vector3 target, float time,
                                     Axis axis, Action onEnd, OptSettings settings) {
    // The Transform* as first argument selects the step overload. Passing true starts the item;
    // the chain form below passes its flag in the same place.
    return RoutineItem(host, ScaleTo(transform, target, time, axis, std::move(onEnd), std::move(settings)),
                       true);
}
RoutineChainItem RoutineTemplate::ScaleTo(Behaviour* host, bool chainHead, Transform* transform,
                                          Vector3 target, float time, Axis axis, Action onEnd,
                                          OptSettings settings) {
    return RoutineChainItem(
        host, ScaleTo(transform, target, time, axis, std::move(onEnd), std::move(settings)), chainHead);
}
RoutineItem RoutineTemplate::ScaleTo(Behaviour* host, Vector3 target, float time, Axis axis, Action onEnd,
                                     OptSettings settings) {
    // Calls the overload with a transform, which builds and starts the step, so the host-only form
    // adds no behaviour of its own.
    return ScaleTo(host, Own(host), target, time, axis, std::move(onEnd), std::move(settings));
}
RoutineChainItem RoutineTemplate::ScaleTo(Behaviour* host, bool chainHead, Vector3 target, float time,
                                          Axis axis, Action onEnd, OptSettings settings) {
    return ScaleTo(host, chainHead, Own(host), target, time, axis, std::move(onEnd), std::move(settings));
}

// ---- move ----

RoutineItem RoutineTemplate::MoveTo(Behaviour* host, Transform* transform, Vector3 target, float time,
                                    Axis axis, Space space, Action onEnd, OptSettings settings) {
    return RoutineItem(
        host, MoveTo(transform, target, time, axis, space, std::move(onEnd), std::move(settings)), true);
}
RoutineChainItem RoutineTemplate::MoveTo(Behaviour* host, bool chainHead, Transform* transform,
                                         Vector3 target, float time, Axis axis, Space space, Action onEnd,
                                         OptSettings settings) {
    // The position is captured while this argument is evaluated, so an item further down the chain
    // keeps the start it had here.
    return RoutineChainItem(
        host, MoveTo(transform, target, time, axis, space, std::move(onEnd), std::move(settings)), chainHead);
}
RoutineItem RoutineTemplate::MoveTo(Behaviour* host, Vector3 target, float time, Axis axis, Space space,
                                    Action onEnd, OptSettings settings) {
    return MoveTo(host, Own(host), target, time, axis, space, std::move(onEnd), std::move(settings));
}
RoutineChainItem RoutineTemplate::MoveTo(Behaviour* host, bool chainHead, Vector3 target, float time,
                                         Axis axis, Space space, Action onEnd, OptSettings settings) {
    return MoveTo(host, chainHead, Own(host), target, time, axis, space, std::move(onEnd),
                  std::move(settings));
}
RoutineItem RoutineTemplate::MoveTo(Behaviour* host, float x, float y, float z, float time, Axis axis,
                                    Space space, Action onEnd, OptSettings settings) {
    // Naming Vector3 leads to the vector overload; from there the call goes through the host's
    // transform to the step.
    return MoveTo(host, Vector3{x, y, z}, time, axis, space, std::move(onEnd), std::move(settings));
}
RoutineChainItem RoutineTemplate::MoveTo(Behaviour* host, bool chainHead, float x, float y, float z,
                                         float time, Axis axis, Space space, Action onEnd,
                                         OptSettings settings) {
    return MoveTo(host, chainHead, Vector3{x, y, z}, time, axis, space, std::move(onEnd),
                  std::move(settings));
}

// ---- rotate ----

RoutineItem RoutineTemplate::RotateTo(Behaviour* host, float time, Transform* transform, Vector3 target,
                                      Axis axis, Space space, Action onEnd, OptSettings settings) {
    // The step is called Rotate but takes end angles, so `target` is passed on unchanged. Adding
    // the current rotation here would turn this into the relative form.
    return RoutineItem(
        host, Rotate(transform, target, time, axis, space, std::move(onEnd), std::move(settings)), true);
}
RoutineChainItem RoutineTemplate::RotateTo(Behaviour* host, bool chainHead, float time, Transform* transform,
                                           Vector3 target, Axis axis, Space space, Action onEnd,
                                           OptSettings settings) {
    return RoutineChainItem(
        host, Rotate(transform, target, time, axis, space, std::move(onEnd), std::move(settings)), chainHead);
}
RoutineItem RoutineTemplate::RotateTo(Behaviour* host, float time, Vector3 target, Axis axis, Space space,
                                      Action onEnd, OptSettings settings) {
    return RotateTo(host, time, Own(host), target, axis, space, std::move(onEnd), std::move(settings));
}
RoutineChainItem RoutineTemplate::RotateTo(Behaviour* host, bool chainHead, float time, Vector3 target,
                                           Axis axis, Space space, Action onEnd, OptSettings settings) {
    return RotateTo(host, chainHead, time, Own(host), target, axis, space, std::move(onEnd),
                    std::move(settings));
}

RoutineItem RoutineTemplate::Rotate(Behaviour* host, float time, Transform* transform, Vector3 value,
                                    Axis axis, Space space, Action onEnd, OptSettings settings) {
    // Turns the amount into end angles: (0, 30, 0) plus (0, 90, 0) gives (0, 120, 0). Adding 360
    // to 30 gives 390, which makes a full turn because the angles are not wrapped. Sums for
    // unselected axes do no harm, as the step's mask drops them.
    const Vector3 target = ReadAngles(*transform, space) + value;
    return RotateTo(host, time, transform, target, axis, space, std::move(onEnd), std::move(settings));
}
RoutineChainItem RoutineTemplate::Rotate(Behaviour* host, bool chainHead, float time, Transform* transform,
                                         Vector3 value, Axis axis, Space space, Action onEnd,
                                         OptSettings settings) {
    // Two chained turns by 90, both built while the object stands at 0, each run from 0 to 90: the
    // second does not see the result of the first.
    const Vector3 target = ReadAngles(*transform, space) + value;
    return RotateTo(host, chainHead, time, transform, target, axis, space, std::move(onEnd),
                    std::move(settings));
}
RoutineItem RoutineTemplate::Rotate(Behaviour* host, float time, Vector3 value, Axis axis, Space space,
                                    Action onEnd, OptSettings settings) {
    // Still relative: the call goes to the overload with a transform, which reads the angles and
    // adds `value`. Calling RotateTo from here would skip that addition.
    return Rotate(host, time, Own(host), value, axis, space, std::move(onEnd), std::move(settings));
}
RoutineChainItem RoutineTemplate::Rotate(Behaviour* host, bool chainHead, float time, Vector3 value,
                                         Axis axis, Space space, Action onEnd, OptSettings settings) {
    return Rotate(host, chainHead, time, Own(host), value, axis, space, std::move(onEnd),
                  std::move(settings));
}
RoutineItem RoutineTemplate::Rotate(Behaviour* host, float time, float x, float y, float z, Axis axis,
                                    Space space, Action onEnd, OptSettings settings) {
    return Rotate(host, time, Vector3{x, y, z}, axis, space, std::move(onEnd), std::move(settings));
}
RoutineChainItem RoutineTemplate::Rotate(Behaviour* host, bool chainHead, float time, float x, float y,
                                         float z, Axis axis, Space space, Action onEnd,
                                         OptSettings settings) {
    // `chainHead` stays directly after the host at each hop, so the call remains among the chain
    // overloads down to the RoutineChainItem.
    return Rotate(host, chainHead, time, Vector3{x, y, z}, axis, space, std::move(onEnd),
                  std::move(settings));
}
RoutineItem RoutineTemplate::Rotate(Behaviour* host, float time, Transform* transform, float x, float y,
                                    float z, Axis axis, Space space, Action onEnd, OptSettings settings) {
    return Rotate(host, time, transform, Vector3{x, y, z}, axis, space, std::move(onEnd),
                  std::move(settings));
}
RoutineChainItem RoutineTemplate::Rotate(Behaviour* host, bool chainHead, float time, Transform* transform,
                                         float x, float y, float z, Axis axis, Space space, Action onEnd,
                                         OptSettings settings) {
    // Last of the coordinate forms. The amounts are packed into a vector and added to the angles
    // of the given transform, while the host only runs the routine.
    return Rotate(host, chainHead, time, transform, Vector3{x, y, z}, axis, space, std::move(onEnd),
                  std::move(settings));
}
