// One TrueType font file read into memory, and text laid out and rasterised with it: UTF-8 in, lines broken
// at '\n' and, given a width, between words; white coverage out. No GL, so tests can look at the pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace frontend {

struct TextBitmap {
    int width = 0;  // pixels; 0 when there is nothing to draw
    int height = 0;
    std::vector<uint8_t> alpha;  // width * height coverage, rows top-down
};

class FontFace {
public:
    // Null with the reason in `error` when the file cannot be read or is no font.
    static std::unique_ptr<FontFace> Load(const std::string& path, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // `pixelSize` is the em size in pixels. `wrapWidth` > 0 breaks lines between words to stay inside it (a
    // word longer than the width keeps its own line); `lineAlign` 0 left, 1 centre, 2 right.
    TextBitmap Render(const std::string& text, int pixelSize, int wrapWidth, int lineAlign) const;

private:
    FontFace();
    struct Line {
        std::u32string glyphs;
        float width = 0;
    };
    float Advance(char32_t c, char32_t next, float scale) const;
    float Measure(const std::u32string& text, float scale) const;
    std::vector<Line> BreakLines(const std::u32string& text, float scale, int wrapWidth) const;

    std::vector<unsigned char> data;
    struct Info;
    std::unique_ptr<Info> info;
};

// The code points of UTF-8 `text`; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace frontend
