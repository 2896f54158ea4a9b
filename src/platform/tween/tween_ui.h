// Tween shortcuts for the render and UI types: image and canvas-group fades, colours, fill amounts,
// material float properties and anchored positions. Each targets the object it writes, so it stops
// safely when that object is destroyed.
#pragma once

#include <string>

#include "platform/tween/tween.h"

namespace engine {

class Graphic;
class Image;
class CanvasGroup;
class Renderer;
class RectTransform;

namespace TweenUI {

// Alpha of the graphic's colour; red, green and blue stay.
Tween Fade(Graphic& graphic, float endAlpha, float duration);
Tween Color(Graphic& graphic, const engine::Color& end, float duration);
Tween Fade(CanvasGroup& group, float endAlpha, float duration);
Tween FillAmount(Image& image, float end, float duration);
// The renderer's own material instance (made on first use).
Tween MaterialFloat(Renderer& renderer, const std::string& property, float end, float duration);
Tween AnchorPosX(RectTransform& rect, float endX, float duration);
Tween AnchorPosY(RectTransform& rect, float endY, float duration);
Tween AnchorPos(RectTransform& rect, const Vector2& end, float duration);

}  // namespace TweenUI
}  // namespace engine
