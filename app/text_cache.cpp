/*
 * Get looks a label up by its full key and, on a miss, has Rasterise load the face, render the
 * string and upload it; EndFrame advances the frame counter that ages the entries. The cache owns
 * the textures, so callers must not delete or keep them, and the destructor needs the GL context
 * still current.
 */
#include "text_cache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "font_face.h"
#include "gl_texture_cache.h"
#include "platform/storage/log.h"

namespace frontend {

TextCache::TextCache(std::string regularFont, std::string boldFont)
    : regularPath(std::move(regularFont)), boldPath(std::move(boldFont)) {}

TextCache::~TextCache() {
    for (auto& [key, e] : entries)
        glDeleteTextures(1, &e.text.texture);
}

const FontFace* TextCache::Face(bool bold) {
    std::string error;
    // The flag is set before loading, so a missing file costs one attempt and one log line, not
    // one per label.
    if (!triedRegular) {
        triedRegular = true;
        regular = FontFace::Load(regularPath, error);
        if (!regular) engine::Log::Error("Cannot open font: " + error);
    }
    if (bold && !triedBold) {
        triedBold = true;
        boldFace = FontFace::Load(boldPath, error);
        if (!boldFace && regular)
            engine::Log::Warning("Cannot open the bold font, labels stay regular: " + error);
    }
    if (bold && boldFace) return boldFace.get();
    return regular.get();
}

TextTexture TextCache::Rasterise(const Key& key) {
    const auto& [text, pixelSize, bold, wrapWidth, lineAlign] = key;
    const FontFace* face = Face(bold);
    if (face == nullptr) return {};
    const TextBitmap bitmap = face->Render(text, pixelSize, wrapWidth, lineAlign);
    if (bitmap.width <= 0) return {};
    // The bitmap runs top-down; textures here run bottom-up like the engine's.
    std::vector<uint8_t> pixels(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height) * 4,
                                255);
    // Row 0 of the bitmap goes to the last row of the texture. Only alpha is written; the colour
    // bytes stay 255 so that a tint gives the exact text colour.
    for (int y = 0; y < bitmap.height; ++y) {
        const uint8_t* src = bitmap.alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.width);
        uint8_t* dst = pixels.data() +
                       static_cast<size_t>(bitmap.height - 1 - y) * static_cast<size_t>(bitmap.width) * 4;
        for (int x = 0; x < bitmap.width; ++x)
            dst[x * 4 + 3] = src[x];
    }
    return {CreateRgbaTexture(bitmap.width, bitmap.height, pixels.data()), bitmap.width, bitmap.height};
}

TextTexture TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int lineAlign) {
    if (text.empty() || pixelSize <= 0) return {};
    // Values are normalised before the lookup, so calls that would draw the same share one
    // texture: wrap widths -5 and 0 make the same key.
    Key key{text, std::min(pixelSize, 512), bold, std::max(0, wrapWidth), std::clamp(lineAlign, 0, 2)};
    auto it = entries.find(key);
    // An empty result is stored too, which spares a label that cannot be drawn a new attempt each
    // frame.
    if (it == entries.end()) it = entries.emplace(key, Entry{Rasterise(key), 0}).first;
    it->second.lastUsed = frame;
    return it->second.text;
}

void TextCache::EndFrame() {
    ++frame;
    for (auto it = entries.begin(); it != entries.end();) {
        // A label last used in frame 10 goes when the counter reaches 131, as 121 > 120. Texture 0
        // of an empty entry is ignored by glDeleteTextures.
        if (frame - it->second.lastUsed > kKeepFrames) {
            glDeleteTextures(1, &it->second.text.texture);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace frontend
