/*
 * Maps a value in a range to anchors on the fill and handle, and a pointer position back to a
 * value. Setters and pointer input end in Set, which clamps, stores, redraws and then notifies.
 * UpdateVisuals works only from the normalized value and the direction.
 */
#include "platform/object/scene_object.h"
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/object/component_registry.h"
#include "platform/ui/event_system.h"

namespace engine {

TG_REGISTER_COMPONENT(Slider);

float Slider::ClampValue(float v) const {
    // The bounds may be given in reverse order, while std::clamp needs the lower one first.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range, so it is clamped again to whole numbers: in 0 to 3.6, 3.6
    // rounds to 4 and comes back to 3.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) return;
    v = ClampValue(v);
    // Compared after clamping, so dragging on past the end raises no further events.
    if (v == value) return;
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Raise(value);
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) return;
    minValue = v;
    Set(value, true);
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) return;
    maxValue = v;
    Set(value, true);
    // Needed even when the value stays: 5 in 0 to 10 is 0.5, but after a maximum of 20 it is 0.25.
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool on) {
    wholeNumbers = on;
    Set(value, true);
}

float Slider::NormalizedValue() const {
    // Avoids dividing by zero when the range is empty.
    if (maxValue == minValue) return 0;
    return math::Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return;
    SetValue(minValue + (maxValue - minValue) * math::Clamp01(t));
}

void Slider::UpdateVisuals() {
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float t = NormalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        // The fill spans the full cross axis and grows from the starting side: t = 0.25 gives 0 to
        // 0.25, or 0.75 to 1 when reversed.
        Vector2 lo{0}, hi{1};
        if (reversed)
            lo[axis] = 1 - t;
        else
            hi[axis] = t;
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 lo{0}, hi{1};
        // Equal anchors pin the handle to one point along the axis, so its length there comes from
        // its own size delta.
        lo[axis] = hi[axis] = reversed ? 1 - t : t;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    const auto* rt = SceneObject::As<RectTransform>(&GetTransform());
    if (rt == nullptr || !IsInteractable()) return;
    Vector2 local;
    if (!EventSystem::Current().ScreenToLocal(*rt, e.position, local)) return;
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const UiRect r = rt->Rect();
    const float len = vertical ? r.height : r.width;
    if (len <= 0) return;
    // Local space starts at the pivot, so the edge is subtracted: width 200, pivot 0.5 and local x
    // 50 give (50 + 100) / 200 = 0.75.
    float t = vertical ? (local.y - r.y) / len : (local.x - r.x) / len;
    if (reversed) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) {
    SetFromPointer(e);
}

void Slider::Reflect(FieldVisitor& f) {
    Selectable::Reflect(f);
    f.Field("direction", direction);
    f.Field("fillRect", fillRect);
    f.Field("handleRect", handleRect);
    f.Field("minValue", minValue);
    f.Field("maxValue", maxValue);
    f.Field("wholeNumbers", wholeNumbers);
    f.Field("value", value);
    // Clamped directly rather than through Set, so loading fields raises no change event.
    if (!std::isnan(value)) value = ClampValue(value);
    UpdateVisuals();
}

}  // namespace engine
