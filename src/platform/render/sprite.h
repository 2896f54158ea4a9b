// A named image region of a texture, drawn by UI images: rectangle in texture pixels, pivot, pixels per unit.
// The asset database owns sprites loaded from assets/; code-made sprites belong to their maker.
#pragma once

#include <string>

#include "platform/object/math.h"
#include "platform/object/object.h"
#include "platform/object/ref.h"
#include "platform/render/texture.h"

namespace engine {

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;  // origin bottom-left of the texture
};

class Sprite : public Object {
public:
    // The rectangle is clipped to the texture; a sprite of no texture has an empty rectangle.
    Sprite(std::string name, Texture* texture, PixelRect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100);
    // A sprite covering the whole texture.
    explicit Sprite(std::string name, Texture* texture);

    const std::string& GetName() const override { return name; }
    Texture* GetTexture() const { return texture.Get(); }
    const PixelRect& Rect() const { return rect; }
    Vector2 Pivot() const { return pivot; }  // 0..1 within the rectangle
    float PixelsPerUnit() const { return pixelsPerUnit; }
    // Size in pixels; zero when the texture is gone.
    Vector2 Size() const;
    // Texture coordinates (0..1) of the rectangle's lower-left and upper-right corners.
    Vector4 Uv() const;

private:
    std::string name;
    Ref<Texture> texture;
    PixelRect rect;
    Vector2 pivot;
    float pixelsPerUnit;
};

}  // namespace engine
