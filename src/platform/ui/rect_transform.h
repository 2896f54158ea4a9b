// The transform of a UI element: a rectangle placed by anchors (fractions of the parent's rectangle), pivot,
// anchored position and size delta. The anchored position drives the local x and y; moving the transform
// any other way re-derives it. Overlay canvases make world positions screen pixels (origin bottom-left).
#pragma once

#include "platform/object/field_visitor.h"
#include "platform/object/transform.h"

namespace engine {

// Nine-point alignment shared by text and layout groups.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
TG_ENUM_NAMES(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
// Horizontal fraction (0 left, 0.5 centre, 1 right) and vertical fraction (0 bottom .. 1 top) of an anchor.
Vector2 AnchorFractions(TextAnchor a);

// Axis-aligned rectangle: x, y of the lower-left corner, then width and height.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const UiRect&) const = default;
};

class RectTransform : public Transform {
public:
    RectTransform() { CountsForLayout(); }
    // A canvas fits this rectangle to the screen, scale and rotation included: those now count as layout
    // changes too.
    void FittedByCanvas() { CountsForLayout(true); }

    Vector2 AnchorMin() const { return anchorMin; }
    Vector2 AnchorMax() const { return anchorMax; }
    Vector2 Pivot() const { return pivot; }
    Vector2 AnchoredPosition() const { return anchoredPosition; }
    Vector2 SizeDelta() const { return sizeDelta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Lower-left corner's offset from the lower-left anchor, and upper-right from the upper-right anchor.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Size that gives `size` pixels along the axis (0 x, 1 y) with the current anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in this transform's own space (the pivot is the origin).
    UiRect Rect() const;
    // Corners in world space: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // Where a ray meets this rectangle's plane, in local space; false when it runs parallel or backwards.
    bool RayToLocal(const Vector3& origin, const Vector3& direction, Vector2& local) const;

    void Reflect(FieldVisitor& f) override;

protected:
    void OnTransformChanged() override;

private:
    UiRect ParentRect() const;
    // Local x, y the anchored position asks for.
    Vector2 ReferencePoint() const;
    void ApplyPosition();
    void SizeChanged();

    Vector2 anchorMin{0.5f};
    Vector2 anchorMax{0.5f};
    Vector2 pivot{0.5f};
    Vector2 anchoredPosition{0};
    Vector2 sizeDelta{100};
    bool applying = false;
    // Local x, y and parent as last matched with the anchored position; a difference means the transform
    // was moved or re-parented by other means.
    Vector2 syncedPosition{0};
    const Transform* syncedParent = nullptr;
};

}  // namespace engine
