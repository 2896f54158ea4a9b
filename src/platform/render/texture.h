// A CPU-side RGBA image (8 bits per channel), the engine's texture. The front-end uploads it to draw;
// the game reads and writes pixels. Rows run bottom-up: (0, 0) is the bottom-left pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/object/math.h"
#include "platform/object/object.h"

namespace engine {

class Texture : public Object {
public:
    Texture(int width, int height, Color fill = Color::Clear());

    // Pixels read from a picture file, rows already bottom-up: what a texture is made of.
    struct Decoded {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };

    // A new texture the caller owns; nullptr (and one logged error) when the file is missing or unreadable.
    static Texture* LoadPng(const std::string& path);
    // The decoding alone: logs nothing and touches no shared state, so any thread may call it (start-up
    // decodes pictures on worker threads). False with `why` when the file is missing or no readable PNG.
    static bool DecodePng(const std::string& path, Decoded& out, std::string& why);
    // A new texture the caller owns, taking over `image`'s pixels.
    static Texture* FromDecoded(Decoded&& image);

    const std::string& GetName() const override { return name; }
    void SetName(std::string n) { name = std::move(n); }
    int Width() const { return width; }
    int Height() const { return height; }
    // Out-of-range coordinates are clamped to the edge.
    Color GetPixel(int x, int y) const;
    // Out-of-range coordinates are ignored.
    void SetPixel(int x, int y, const Color& c);
    // Bilinear sample at u, v in 0..1.
    Color GetPixelBilinear(float u, float v) const;
    std::vector<Color> GetPixels() const;
    // Ignored unless `pixels` holds width * height entries.
    void SetPixels(const std::vector<Color>& pixels);
    // New size, contents resampled bilinearly. Sizes below 1 are refused.
    void Resize(int newWidth, int newHeight);
    // Bumped on every change so the front-end re-uploads only what changed.
    unsigned Version() const { return version; }
    const std::vector<uint8_t>& Rgba() const { return rgba; }

private:
    std::string name;
    int width;
    int height;
    std::vector<uint8_t> rgba;
    unsigned version = 1;
};

}  // namespace engine
