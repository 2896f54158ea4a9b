// Text labels rasterised with stb_truetype into GPU textures, cached by string, size, weight and wrap width.
// Labels not drawn for a while are dropped. Owned by the GL renderer; needs a current GL context. The same
// code serves the desktop and the browser, so both break lines and place glyphs alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "gl_api.h"

namespace frontend {

class FontFace;

struct TextTexture {
    GLuint texture = 0;  // 0: nothing to draw
    int width = 0;       // pixels
    int height = 0;
};

class TextCache {
public:
    // Font files for the regular and the bold face. A missing file is logged once; text then draws nothing
    // (a missing bold face falls back to the regular one).
    TextCache(std::string regularFont, std::string boldFont);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // White text with alpha, rows bottom-up, to be tinted when drawn. `wrapWidth` 0 means one line per '\n';
    // `lineAlign` places wrapped lines: 0 left, 1 centre, 2 right.
    TextTexture Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, int lineAlign);
    void EndFrame();
    size_t Size() const { return entries.size(); }

private:
    static constexpr uint64_t kKeepFrames = 120;
    using Key = std::tuple<std::string, int, bool, int, int>;
    struct Entry {
        TextTexture text;
        uint64_t lastUsed = 0;
    };
    const FontFace* Face(bool bold);
    TextTexture Rasterise(const Key& key);

    std::string regularPath;
    std::string boldPath;
    std::unique_ptr<FontFace> regular;
    std::unique_ptr<FontFace> boldFace;
    bool triedRegular = false;
    bool triedBold = false;
    std::map<Key, Entry> entries;
    uint64_t frame = 0;
};

}  // namespace frontend
