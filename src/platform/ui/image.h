// A UI image: a sprite (or a plain colour when none) drawn in its rect transform, simple, sliced, tiled or
// filled; a filled image shows `fillAmount` of itself, growing from its origin horizontally, vertically or
// radially.
#pragma once

#include "platform/object/ref.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
TG_ENUM_NAMES(ImageType, "Simple", "Sliced", "Tiled", "Filled")
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
TG_ENUM_NAMES(FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360")
// Fill origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right, 2 top, 3 left
// (Radial90 counts corners: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right).

class Image : public Graphic {
public:
    Ref<Sprite> sprite;  // none draws a plain rectangle of the colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float FillAmount() const { return fillAmount; }
    // Clamped to 0..1; NaN is ignored.
    void SetFillAmount(float amount);
    Sprite* GetSprite() const { return sprite.Get(); }
    void SetSprite(Sprite* s) { sprite = s; }
    // Sizes the rect transform to the sprite's pixel size; nothing without a sprite.
    void SetNativeSize();
    // For horizontal and vertical fills: the part of the local rectangle that shows. Other types: all of it.
    UiRect FilledRect() const;

    void Reflect(FieldVisitor& f) override;

private:
    float fillAmount = 1;
};

}  // namespace engine
