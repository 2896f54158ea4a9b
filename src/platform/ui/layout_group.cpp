/*
 * Lays out children in two passes that share one code path for rows and columns, with `axis`
 * choosing x or y. Rebuild gathers the active children and the padded inner rectangle, PlaceAlong
 * works out sizes and slots along the axis, and PlaceAcross handles the other axis and writes the
 * result through Place. The member lists are refilled on each rebuild, so nothing in them is
 * meaningful between rebuilds.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/ui/event_system.h"

namespace engine {

TG_REGISTER_COMPONENT(HorizontalLayoutGroup);
TG_REGISTER_COMPONENT(VerticalLayoutGroup);

LayoutGroup::LayoutGroup(int a) : axis(a) {
    if (Engine* e = Engine::TryCurrent()) e->Events().AddLayoutGroup(*this);
}

LayoutGroup::~LayoutGroup() {
    if (home != nullptr) home->RemoveLayoutGroup(*this);
}

// Moves `kid` so that its rectangle's lower-left corner sits at `min` (parent space) with `size`.
static void Place(RectTransform& kid, const UiRect& parentRect, Vector2 min, Vector2 size) {
    // With both anchors at the parent's lower-left corner, the parent's size adds nothing and the
    // size delta is the child's exact size. The child's own anchors are overwritten.
    kid.SetAnchorMin(Vector2{0});
    kid.SetAnchorMax(Vector2{0});
    kid.SetSizeDelta(size);
    // The anchored position runs from the parent's corner to the child's pivot: parent min -50,
    // min -40, size 20 and pivot 0.5 give 10 + 10 = 20.
    const Vector2 wanted = min - parentRect.Min() + size * kid.Pivot();
    if (wanted != kid.AnchoredPosition()) kid.SetAnchoredPosition(wanted);
}

void LayoutGroup::Rebuild() {
    auto* rt = SceneObject::As<RectTransform>(&GetTransform());
    if (rt == nullptr) return;
    std::vector<RectTransform*>& kids = kidsRoom;
    kids.clear();
    for (Transform* c : rt->Children()) {
        auto* k = SceneObject::As<RectTransform>(c);
        if (k != nullptr && !k->GetSceneObject().IsDestroyed() && k->GetSceneObject().ActiveSelf())
            kids.push_back(k);
    }
    if (kids.empty()) return;
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    const UiRect r = rt->Rect();
    const UiRect inner{r.x + static_cast<float>(padding.left), r.y + static_cast<float>(padding.bottom),
                       r.width - static_cast<float>(padding.left + padding.right),
                       r.height - static_cast<float>(padding.top + padding.bottom)};
    PlaceAlong(kids, inner);
}

void LayoutGroup::PlaceAlong(std::vector<RectTransform*>& kids, const UiRect& inner) {
    const int a = axis;
    const bool control = a == 0 ? childControlWidth : childControlHeight;
    const bool expand = a == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float n = static_cast<float>(kids.size());
    const float innerLen = inner.Size()[a];
    // Equal part of the room left after the gaps: 320 long, spacing 10 and 3 children give 300 / 3
    // = 100. Gaps wider than the room give 0.
    const float share = std::max(0.0f, (innerLen - spacing * (n - 1)) / n);
    sizes.clear();
    slots.clear();
    float total = spacing * (n - 1);
    for (RectTransform* k : kids) {
        // Read before Place collapses the anchors, so a stretched child keeps the size it had.
        const float size = control && expand ? share : k->Rect().Size()[a];
        sizes.push_back(size);
        // A child larger than its share keeps its size and pushes the later ones along, so the
        // total can exceed the inner length.
        slots.push_back(expand ? std::max(size, share) : size);
        total += slots.back();
    }
    const Vector2 frac = AnchorFractions(childAlignment);
    // Rows run left to right; columns run top to bottom.
    const float f = a == 0 ? frac.x : 1 - frac.y;
    // Spare room goes before the first slot by alignment: 300 long with a total of 200, centred,
    // starts at 50. On overflow this is negative, and a centred group sticks out equally at both
    // ends.
    float cursor = (innerLen - total) * f;
    for (size_t i = 0; i < kids.size(); ++i) {
        // Y points up, so a column measures down from the top edge: length 300 and a first slot of
        // 100 put its lower edge at 200.
        const float slotStart = a == 0 ? inner.x + cursor : inner.y + innerLen - cursor - slots[i];
        // Aligns the child within its slot: slot 100, size 40, centred, moves it by 30.
        const float along = slotStart + (slots[i] - sizes[i]) * frac[a];
        PlaceAcross(*kids[i], inner, along, sizes[i]);
        cursor += slots[i] + spacing;
    }
}

void LayoutGroup::PlaceAcross(RectTransform& kid, const UiRect& inner, float along, float alongSize) {
    const int c = 1 - axis;
    const bool control = c == 0 ? childControlWidth : childControlHeight;
    const bool expand = c == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float crossLen = inner.Size()[c];
    const float size = control && expand ? crossLen : kid.Rect().Size()[c];
    // Each child is aligned across the group on its own, independently of its neighbours.
    const float cross = inner.Min()[c] + (crossLen - size) * AnchorFractions(childAlignment)[c];
    Vector2 min, sz;
    min[axis] = along;
    min[c] = cross;
    sz[axis] = alongSize;
    sz[c] = size;
    const auto* parent = SceneObject::As<RectTransform>(&GetTransform());
    Place(kid, parent->Rect(), min, sz);
}

void LayoutGroup::Reflect(FieldVisitor& f) {
    f.Field("padding", padding);
    f.Field("spacing", spacing);
    f.Field("childAlignment", childAlignment);
    f.Field("childControlWidth", childControlWidth);
    f.Field("childControlHeight", childControlHeight);
    f.Field("childForceExpandWidth", childForceExpandWidth);
    f.Field("childForceExpandHeight", childForceExpandHeight);
    f.Field("reverseArrangement", reverseArrangement);
}

}  // namespace engine
