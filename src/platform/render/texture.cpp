/*
 * Keeps a picture as rows of four-byte RGBA pixels and converts to and from float colours at its
 * edges. A PNG is decoded into a plain buffer first and then moved into a texture, so decoding
 * needs no texture object. Pixel reads clamp to the border while writes outside are ignored, and
 * resampling is built on those clamped reads. Width and height stay at least 1, which the clamping
 * depends on.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#include <stb/stb_image.h>

#include "platform/storage/log.h"

namespace engine {

// Clamped before the cast, since a larger value would not fit a byte: 1.2 gives 255, and 0.5 gives
// 127.5, rounded to 128.
static uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Texture::Texture(int w, int h, Color fill) : width(std::max(1, w)), height(std::max(1, h)) {
    // One conversion, not one per pixel, and none at all for the clear fill of a picture about to be loaded.
    const uint8_t bytes[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    // Widened before multiplying so that a large picture does not overflow int. The new bytes are
    // zero, so a clear fill is already done.
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if ((bytes[0] | bytes[1] | bytes[2] | bytes[3]) == 0) return;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        std::copy(bytes, bytes + 4, rgba.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

Texture* Texture::LoadPng(const std::string& path) {
    Decoded image;
    std::string why;
    if (!DecodePng(path, image, why)) {
        Log::Error("Cannot load image " + path + ": " + why);
        return nullptr;
    }
    return FromDecoded(std::move(image));
}

// On failure `out` is left untouched and only `why` is set; logging is left to the caller.
bool Texture::DecodePng(const std::string& path, Decoded& out, std::string& why) {
    int w = 0, h = 0, n = 0;
    // Decoded top row first and turned over here: stb's own flip is a process-wide switch, which threads
    // decoding at the same time would race on.
    std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(path.c_str(), &w, &h, &n, 4), stbi_image_free);
    if (!data) {
        // The reason is kept per thread by stb.
        why = stbi_failure_reason() != nullptr ? stbi_failure_reason() : "?";
        return false;
    }
    // Four channels are requested from stb, so a pixel takes four bytes whatever channel count `n`
    // reports for the file.
    const size_t row = static_cast<size_t>(w) * 4;
    out.width = w;
    out.height = h;
    out.rgba.resize(row * static_cast<size_t>(h));
    for (size_t y = 0; y < static_cast<size_t>(h); ++y) {
        // Output row 0 is the bottom of the picture: with h = 3, y = 0 copies source row 2.
        const stbi_uc* from = data.get() + (static_cast<size_t>(h) - 1 - y) * row;
        std::copy(from, from + row, out.rgba.begin() + static_cast<std::ptrdiff_t>(y * row));
    }
    return true;
}

Texture* Texture::FromDecoded(Decoded&& image) {
    // Made 1 x 1 and given the decoded pixels: filling a picture first only to overwrite it was a pass over
    // every byte of every image at start-up.
    auto* t = new Texture(1, 1);
    t->width = std::max(1, image.width);
    t->height = std::max(1, image.height);
    // The pixel accessors index by width and height without checking the buffer, so its size must
    // match them. A mismatch gives a clear picture; an empty image becomes one clear pixel.
    if (image.rgba.size() == static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4)
        t->rgba = std::move(image.rgba);
    else
        t->rgba.assign(static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4, 0);
    return t;
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& c) {
    // Ignored rather than clamped, so that drawing past the border does not smear onto the edge
    // pixels.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    rgba[i] = ToByte(c.r);
    rgba[i + 1] = ToByte(c.g);
    rgba[i + 2] = ToByte(c.b);
    rgba[i + 3] = ToByte(c.a);
    ++version;
}

Color Texture::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie half a pixel in: with width 4, u = 0.375 gives x = 1, exactly pixel 1.
    const float x = u * static_cast<float>(width) - 0.5f;
    const float y = v * static_cast<float>(height) - 0.5f;
    // Floor, not a plain cast: u = 0 gives x = -0.5, so x0 = -1 and fx = 0.5, and both reads clamp
    // to pixel 0. Truncating would make fx negative and extrapolate.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const Color a = math::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), fx);
    const Color b = math::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), fx);
    return math::LerpUnclamped(a, b, fy);
}

std::vector<Color> Texture::GetPixels() const {
    std::vector<Color> out;
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) out.push_back(GetPixel(x, y));
    }
    return out;
}

void Texture::SetPixels(const std::vector<Color>& pixels) {
    // A list of the wrong length changes nothing, not even the version.
    if (pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    for (int y = 0; y < height; ++y) {
        // Each pixel goes through SetPixel, so the version rises once per pixel, not once per
        // call.
        for (int x = 0; x < width; ++x) SetPixel(x, y, pixels[static_cast<size_t>(y * width + x)]);
    }
}

void Texture::Resize(int newWidth, int newHeight) {
    if (newWidth < 1 || newHeight < 1) return;
    // The whole new picture is sampled before any member changes, because the bilinear reads use
    // the old size and bytes.
    std::vector<Color> resampled;
    resampled.reserve(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight));
    for (int y = 0; y < newHeight; ++y) {
        for (int x = 0; x < newWidth; ++x) {
            // Samples at the new pixel's centre: going from 4 wide to 2, x = 0 gives u = 0.25,
            // halfway between old pixels 0 and 1.
            resampled.push_back(GetPixelBilinear((static_cast<float>(x) + 0.5f) / static_cast<float>(newWidth),
                                                 (static_cast<float>(y) + 0.5f) / static_cast<float>(newHeight)));
        }
    }
    width = newWidth;
    height = newHeight;
    // Size and buffer must both be in place before SetPixels, which checks the count against them
    // and writes into the buffer.
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    SetPixels(resampled);
}

}  // namespace engine
