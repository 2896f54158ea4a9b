/*
 * Fits a sprite's rectangle to its texture once, at construction, so that size and texture
 * coordinates are simple reads of it later.
 */
#include "platform/render/sprite.h"

#include <algorithm>

namespace engine {

Sprite::Sprite(std::string n, Texture* t, PixelRect r, Vector2 p, float ppu)
    : name(std::move(n)), texture(t), pivot(p), pixelsPerUnit(ppu > 0 ? ppu : 100) {
    if (t == nullptr) return;
    const float w = static_cast<float>(t->Width()), h = static_cast<float>(t->Height());
    rect.x = std::clamp(r.x, 0.0f, w);
    rect.y = std::clamp(r.y, 0.0f, h);
    // Limited to the room right of the clipped origin: in a texture 64 wide, x = 50 and width = 30
    // leave a width of 14.
    rect.width = std::clamp(r.width, 0.0f, w - rect.x);
    rect.height = std::clamp(r.height, 0.0f, h - rect.y);
}

// The null test is needed here because the arguments are worked out before the other constructor
// can make its own.
Sprite::Sprite(std::string n, Texture* t)
    : Sprite(std::move(n), t,
             t != nullptr ? PixelRect{0, 0, static_cast<float>(t->Width()), static_cast<float>(t->Height())}
                          : PixelRect{}) {}

Vector2 Sprite::Size() const {
    if (!texture) return Vector2{0};
    return {rect.width, rect.height};
}

Vector4 Sprite::Uv() const {
    const Texture* t = texture.Get();
    if (t == nullptr) return {0, 0, 1, 1};
    const float w = static_cast<float>(t->Width()), h = static_cast<float>(t->Height());
    return {rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h};
}

}  // namespace engine
