/*
 * Keeps two descriptions of a position in step: the anchored position and the transform's local x
 * and y. Setters change the layout values, then ApplyPosition writes the local position; a move
 * made from outside arrives in OnTransformChanged and is turned back into an anchored position.
 * Rectangles are not stored but computed up the parent chain on request, so SizeChanged must walk
 * down and reposition the children whenever a rectangle changes.
 */
#include "platform/ui/rect_transform.h"

#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"

namespace engine {

TG_REGISTER_COMPONENT(RectTransform);

Vector2 AnchorFractions(TextAnchor a) {
    // Relies on the enum running row by row from the top: MiddleRight is 5, so column 2 gives 1
    // and row 1 gives 0.5.
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, 1.0f - static_cast<float>(i / 3) * 0.5f};
}

UiRect RectTransform::ParentRect() const {
    const auto* p = SceneObject::As<RectTransform>(Parent());
    // Without a rectangular parent the empty rectangle makes anchors count for nothing, and the
    // size is just the size delta.
    return p != nullptr ? p->Rect() : UiRect{};
}

Vector2 RectTransform::ReferencePoint() const {
    const UiRect pr = ParentRect();
    const Vector2 lo = pr.Min() + pr.Size() * anchorMin;
    const Vector2 hi = pr.Min() + pr.Size() * anchorMax;
    // The pivot's fraction of the way between the two anchors: anchors at -50 and 50 with pivot
    // 0.5 give 0.
    return lo + (hi - lo) * pivot;
}

UiRect RectTransform::Rect() const {
    const UiRect pr = ParentRect();
    // Parent width 200, anchors 0 to 1 and delta -20 give 180; with pivot 0.5, x is -90.
    const Vector2 size = pr.Size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::ApplyPosition() {
    const Vector2 xy = ReferencePoint() + anchoredPosition;
    // Recorded before the local position is written, so the result never looks like an outside
    // move.
    syncedPosition = xy;
    syncedParent = Parent();
    const Vector3& lp = LocalPosition();
    if (lp.x == xy.x && lp.y == xy.y) return;
    applying = true;
    SetLocalPosition({xy.x, xy.y, lp.z});
    applying = false;
}

void RectTransform::SizeChanged() {
    NotePoseChange();  // a new size is a layout change even when no child moves
    // Children placed by anchors follow this rectangle.
    for (Transform* c : Children()) {
        if (auto* rt = SceneObject::As<RectTransform>(c)) {
            // The child moves before its own children are visited; the walk does not go past a
            // child that is not a RectTransform.
            rt->ApplyPosition();
            rt->SizeChanged();
        }
    }
}

void RectTransform::OnTransformChanged() {
    if (applying) return;
    const Vector3& lp = LocalPosition();
    const Vector2 xy{lp.x, lp.y};
    if (xy == syncedPosition) {
        // Only something above moved, or the parent changed while the local values stayed: a new parent
        // keeps the anchored position, as UI parenting does.
        if (Parent() != syncedParent) ApplyPosition();
        return;
    }
    // Moved by position (a coin flying to a screen point): the anchored position follows.
    anchoredPosition = xy - ReferencePoint();
    syncedPosition = xy;
    syncedParent = Parent();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == anchorMin) return;
    anchorMin = v;
    ApplyPosition();
    SizeChanged();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == anchorMax) return;
    anchorMax = v;
    ApplyPosition();
    SizeChanged();
}
void RectTransform::SetPivot(Vector2 v) {
    if (v == pivot) return;
    pivot = v;
    ApplyPosition();
    // The rectangle's corner depends on the pivot, so children shift even though the size stays.
    SizeChanged();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition = v;
    ApplyPosition();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == sizeDelta) return;
    sizeDelta = v;
    // The reference point does not depend on the size delta, so this element's own position needs
    // no update.
    SizeChanged();
}

Vector2 RectTransform::OffsetMin() const {
    return anchoredPosition - sizeDelta * pivot;
}
Vector2 RectTransform::OffsetMax() const {
    return anchoredPosition + sizeDelta * (Vector2{1} - pivot);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves one corner and keeps the opposite one: position 10, size 100, pivot 0.5 has offsets
    // -40 and 60. Setting the minimum to -20 gives size 80 and position 20, and the maximum stays
    // 60.
    const Vector2 offset = v - OffsetMin();
    sizeDelta -= offset;
    anchoredPosition += offset * (Vector2{1} - pivot);
    ApplyPosition();
    SizeChanged();
}
void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - OffsetMax();
    sizeDelta += offset;
    anchoredPosition += offset * pivot;
    ApplyPosition();
    SizeChanged();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis != 0 && axis != 1) return;
    const UiRect pr = ParentRect();
    Vector2 d = sizeDelta;
    // Rect solved for the size delta: size 50 in a parent of 200 with anchors 0 to 1 needs -150.
    d[axis] = size - pr.Size()[axis] * (anchorMax[axis] - anchorMin[axis]);
    SetSizeDelta(d);
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    const UiRect r = Rect();
    const Vector2 c[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i)
        corners[i] = TransformPoint({c[i], 0});
}

bool RectTransform::RayToLocal(const Vector3& origin, const Vector3& direction, Vector2& local) const {
    const Matrix4 toLocal = WorldToLocalMatrix();
    const Vector3 o = Vector3(toLocal * Vector4(origin, 1));
    // A w of 0 keeps translation out of the direction.
    const Vector3 d = Vector3(toLocal * Vector4(direction, 0));
    if (std::abs(d.z) < 1e-12f) return false;
    // Solves for z = 0, the rectangle's plane. The hit may lie outside the rectangle, so callers
    // test the bounds themselves.
    const float t = -o.z / d.z;
    if (t < 0) return false;
    local = Vector2(o + d * t);
    return true;
}

void RectTransform::Reflect(FieldVisitor& f) {
    f.Field("anchorMin", anchorMin);
    f.Field("anchorMax", anchorMax);
    f.Field("pivot", pivot);
    f.Field("anchoredPosition", anchoredPosition);
    f.Field("sizeDelta", sizeDelta);
    // The fields bypass the setters, so position and children are brought up to date once, after
    // all of them.
    ApplyPosition();
    SizeChanged();
}

}  // namespace engine
