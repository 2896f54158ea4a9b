/*
 * Sizes an image to its sprite and cuts its rectangle down to the filled part.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/object/component_registry.h"

namespace engine {

TG_REGISTER_COMPONENT(Image);

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) return;
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    const Sprite* s = sprite.Get();
    if (rt == nullptr || s == nullptr) return;
    // Bringing both anchors to one point removes any stretching, so that the size delta alone sets
    // the size.
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta(s->Size());
}

// Fill methods other than horizontal and vertical return the full rectangle.
UiRect Image::FilledRect() const {
    const RectTransform* rt = GetRectTransform();
    UiRect r = rt != nullptr ? rt->Rect() : UiRect{};
    if (type != ImageType::Filled) return r;
    if (fillMethod == FillMethod::Horizontal) {
        const float w = r.width * fillAmount;
        // Origin 1 keeps the far edge in place: width 200 filled to 0.25 leaves 50, and x moves by
        // 150.
        if (fillOrigin == 1) r.x += r.width - w;
        r.width = w;
    } else if (fillMethod == FillMethod::Vertical) {
        const float h = r.height * fillAmount;
        if (fillOrigin == 1) r.y += r.height - h;
        r.height = h;
    }
    return r;
}

void Image::Reflect(FieldVisitor& f) {
    Graphic::Reflect(f);
    f.Field("sprite", sprite);
    f.Field("type", type);
    f.Field("fillMethod", fillMethod);
    f.Field("fillOrigin", fillOrigin);
    f.Field("fillAmount", fillAmount);
    f.Field("fillClockwise", fillClockwise);
    f.Field("preserveAspect", preserveAspect);
    // Brings a loaded amount into 0..1, which FilledRect relies on.
    SetFillAmount(fillAmount);
}

}  // namespace engine
