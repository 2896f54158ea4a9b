// Transform shortcuts of Tween: moves, scales, rotations and the scale shake.
#include <cmath>

#include "platform/object/random.h"
#include "platform/tween/tween.h"

namespace engine {

using namespace tween_detail;

namespace {

// Points of a cube are drawn until one lies in the unit ball, which makes every direction equally
// likely. Very short vectors are refused because dividing by their length would magnify rounding
// errors. About half the draws pass, so eight in a row seldom fail; when they do, the result is
// up.
Vector3 RandomDirection(Random& random) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        Vector3 v{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        float len = glm::length(v);
        if (len > 0.01f && len <= 1.0f) return v / len;
    }
    return math::kUp;
}

// Offsets at evenly spaced points: zero at both ends, each shake roughly reversing the previous one and
// turned away from it by up to `randomness` degrees, shrinking towards the end when fading out.
std::vector<Vector3> ShakeOffsets(float duration, const Vector3& strength, int vibrato, float randomness,
                                  bool fadeOut, std::vector<Vector3>&& out) {
    Random& random = Random::Get();
    // At least two, so that one real offset stands between the zeros. A vibrato of 10 over 0.5
    // seconds gives 5 shakes: 6 points, of which the 4 inner ones fade by 1, 0.75, 0.5 and 0.25.
    const int shakes = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    const float spread = glm::clamp(randomness, 0.0f, 180.0f);
    out.clear();
    out.reserve(static_cast<size_t>(shakes) + 1);
    out.push_back(Vector3{0});
    Vector3 dir = RandomDirection(random);
    for (int i = 0; i < shakes - 1; ++i) {
        if (i > 0) {
            Quaternion turn = math::AngleAxis(random.Range(-spread, spread), RandomDirection(random));
            // The minus sign reverses the last shake before the turn; normalising keeps rounding
            // errors from building up over many turns.
            dir = glm::normalize(turn * -dir);
        }
        const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(shakes - 1) : 1.0f;
        // The product is per axis, so an axis with zero strength stays still.
        out.push_back(dir * strength * fade);
    }
    out.push_back(Vector3{0});
    return std::move(out);
}

// The shake's setter: the transform and the offsets it shakes through (kept in the tween's cold part, which
// outlives the setter).
struct ShakeWriter {
    Transform* transform;
    const std::vector<Vector3>* points;
    void operator()(const Vector3& scale) const { transform->SetLocalScale(scale); }
};

// Reads only the tween's start scale, never its change, and adds the offset found between two
// neighbouring points.
void ApplyShake(TweenNode& n, float t) {
    ShakeWriter& write = SetterOf<Vector3, ShakeWriter>(n);
    const std::vector<Vector3>& points = *write.points;
    const int segments = static_cast<int>(points.size()) - 1;
    // Taking off the loop number makes incremental loops replay the same shake. With 6 points, a
    // fraction of 0.5 gives u = 2.5, halfway between points 2 and 3.
    const float u = glm::clamp(t - n.loopBase, 0.0f, 1.0f) * static_cast<float>(segments);
    // At a fraction of 1, u equals the segment count. The cap keeps points[i + 1] inside the list
    // and lands on the last zero, so the scale ends where it started.
    const int i = std::min(static_cast<int>(u), segments - 1);
    const Vector3 offset = math::LerpUnclamped(points[i], points[i + 1], u - static_cast<float>(i));
    write(ValueTraits<Vector3>::Load(StartOf<Vector3>(n)) + offset);
}

}  // namespace

// The getter runs when the tween starts, not here, so the move begins from wherever the transform
// is by then.
Tween Tween::Move(Transform& t, const Vector3& endWorld, float duration) {
    Transform* tr = &t;
    return To(
        tr, [tr] { return tr->Position(); }, [tr](const Vector3& p) { tr->SetPosition(p); }, endWorld,
        duration);
}

Tween Tween::LocalMove(Transform& t, const Vector3& endLocal, float duration) {
    Transform* tr = &t;
    return To(
        tr, [tr] { return tr->LocalPosition(); }, [tr](const Vector3& p) { tr->SetLocalPosition(p); },
        endLocal, duration);
}

Tween Tween::Scale(Transform& t, const Vector3& endLocal, float duration) {
    Transform* tr = &t;
    return To(
        tr, [tr] { return tr->LocalScale(); }, [tr](const Vector3& s) { tr->SetLocalScale(s); }, endLocal,
        duration);
}

Tween Tween::Rotate(Transform& t, const Vector3& endEuler, float duration, RotateMode mode) {
    Transform* tr = &t;
    // Euler angles are tweened as plain numbers, so going from 0 to 720 turns twice. The
    // quaternion path below takes the shortest arc: 0 to 270 turns 90 the other way.
    if (mode == RotateMode::FastBeyond360) {
        return To(
            tr, [tr] { return tr->EulerAngles(); }, [tr](const Vector3& e) { tr->SetEulerAngles(e); },
            endEuler, duration);
    }
    return To(
        tr, [tr] { return tr->Rotation(); }, [tr](const Quaternion& q) { tr->SetRotation(q); },
        math::Euler(endEuler), duration);
}

Tween Tween::LocalRotate(Transform& t, const Vector3& endEuler, float duration, RotateMode mode) {
    Transform* tr = &t;
    if (mode == RotateMode::FastBeyond360) {
        return To(
            tr, [tr] { return tr->LocalEulerAngles(); },
            [tr](const Vector3& e) { tr->SetLocalEulerAngles(e); }, endEuler, duration);
    }
    return To(
        tr, [tr] { return tr->LocalRotation(); }, [tr](const Quaternion& q) { tr->SetLocalRotation(q); },
        math::Euler(endEuler), duration);
}

Tween Tween::BlendableRotateBy(Transform& t, const Vector3& byEuler, float duration, Space space) {
    Transform* tr = &t;
    const auto turn = [tr, space](const Vector3& delta) { tr->Rotate(delta, space); };
    ColdSetter<decltype(turn)> rotate{turn};
    // Being relative keeps byEuler as the change itself; the zero getter only fills a start that
    // ApplyBlend does not read.
    Tween tween = To([] { return Vector3{0}; }, rotate, byEuler, duration).SetTarget(tr).SetRelative();
    int32_t i;
    if (TweenManager* m = tween.Resolve(i)) {
        // These ops turn by the change since the last write: for 90 degrees, going from 0.25 to
        // 0.5 turns 22.5. Both template arguments must name the type of the setter actually
        // stored.
        SetOps(m->Node(i), m->Cold(i),
               &kOps<&ApplyBlend<Vector3, decltype(rotate)>, kDestroyOf<Vector3, decltype(rotate)>>);
        m->Node(i).flags |= kBlendable;
        m->Cold(i).valueKind = 0;  // no From: it has no start of its own
    }
    return tween;
}

Tween Tween::ShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                        bool fadeOut) {
    Transform* tr = &t;
    Tween tween = To(
                      tr, [tr] { return tr->LocalScale(); }, ShakeWriter{tr, nullptr}, Vector3{0}, duration)
                      .SetEase(Ease::Linear);
    int32_t i;
    if (TweenManager* m = tween.Resolve(i)) {
        TweenCold& c = m->UseCold(i);
        // A list that already has room is refilled in place; ShakeOffsets clears it first.
        if (c.shakeOffsets.capacity() == 0) c.shakeOffsets = m->TakeShakeList();
        c.shakeOffsets =
            ShakeOffsets(duration, strength, vibrato, randomness, fadeOut, std::move(c.shakeOffsets));
        c.valueKind = 0;
        // The setter was made with a null list, which ApplyShake would dereference, so this must
        // come before the first step.
        SetterOf<Vector3, ShakeWriter>(m->Node(i)).points = &c.shakeOffsets;
        // SetOps picks the step from the node's curve, so the linear ease chosen above carries
        // over.
        SetOps(m->Node(i), c, &kOps<&ApplyShake, kDestroyOf<Vector3, ShakeWriter>>);
    }
    return tween;
}

}  // namespace engine
