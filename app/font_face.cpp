/*
 * Turns UTF-8 text into a coverage bitmap with stb_truetype. Text is decoded to code points,
 * broken into measured lines, and then drawn glyph by glyph into a bitmap sized from those
 * measurements. Measuring and drawing move the pen by the same advance, kerning included, which
 * keeps alignment and bitmap width in step with the glyphs. The font bytes are loaded once and
 * stay in memory, since stb reads from them on each call.
 */
#include "font_face.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace frontend {

// Keeps the stb type out of the header, so only this source needs the library.
struct FontFace::Info {
    stbtt_fontinfo font{};
};

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the UTF-8 sequence `lead` starts, 0 for a byte that cannot start one.
int SequenceLength(unsigned char lead) {
    // The high bits give the length: 0xC3 masked with 0xE0 is 0xC0, so two bytes. A continuation
    // byte such as 0xA9 matches none of the tests and gives 0.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

// Lays a glyph's coverage over `out` at column `left`, row `top`; overlapping glyphs keep the stronger ink.
void Blit(const std::vector<unsigned char>& glyph, int w, int h, int left, int top, TextBitmap& out) {
    for (int row = 0; row < h; ++row) {
        const int y = top + row;
        // Ink can reach past the bitmap, whose size comes from advances and font metrics rather
        // than glyph outlines, so each pixel is clipped.
        if (y < 0 || y >= out.height) continue;
        for (int col = 0; col < w; ++col) {
            const int x = left + col;
            if (x < 0 || x >= out.width) continue;
            uint8_t& dst =
                out.alpha[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)];
            dst = std::max(
                dst, glyph[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)]);
        }
    }
}

}  // namespace

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = SequenceLength(lead);
        // Also catches a sequence cut short by the end of the text, before its missing bytes are
        // read.
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The shift leaves only the lead byte's payload: for two bytes 0x7F >> 2 is 0x1F. So 0xC3
        // 0xA9 gives 3, then (3 << 6) | 0x29 = 0xE9.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = ok && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(ok ? c : kReplacement);
        // After a bad sequence only the lead is skipped, so 0xC3 followed by "A" yields U+FFFD and
        // then "A" instead of losing the letter.
        i += ok ? static_cast<size_t>(length) : 1;
    }
    return out;
}

FontFace::FontFace() : info(std::make_unique<Info>()) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace());
    // stb keeps a pointer into this buffer, so it must not be changed or reallocated once the font
    // is initialised.
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (face->data.size() < 12 || offset < 0 ||
        stbtt_InitFont(&face->info->font, face->data.data(), offset) == 0) {
        error = path + " is not a TrueType font";
        return nullptr;
    }
    return face;
}

// Pixels the pen moves after `c`, including the kerning towards `next`; 0 for `next` means the
// line ends here. A character the font lacks maps to glyph 0 and takes that glyph's width.
float FontFace::Advance(char32_t c, char32_t next, float scale) const {
    int advance = 0, bearing = 0;
    const int glyph = stbtt_FindGlyphIndex(&info->font, static_cast<int>(c));
    stbtt_GetGlyphHMetrics(&info->font, glyph, &advance, &bearing);
    float x = static_cast<float>(advance) * scale;
    if (next != 0) {
        const int following = stbtt_FindGlyphIndex(&info->font, static_cast<int>(next));
        x += static_cast<float>(stbtt_GetGlyphKernAdvance(&info->font, glyph, following)) * scale;
    }
    return x;
}

float FontFace::Measure(const std::u32string& text, float scale) const {
    float width = 0;
    for (size_t i = 0; i < text.size(); ++i)
        width += Advance(text[i], i + 1 < text.size() ? text[i + 1] : 0, scale);
    return width;
}

// Returns at least one line, even for empty text. Blank lines are kept: "a\n\nb" gives three
// lines, and a trailing '\n' adds an empty one.
std::vector<FontFace::Line> FontFace::BreakLines(const std::u32string& text, float scale,
                                                 int wrapWidth) const {
    std::vector<Line> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(U'\n', start);
        std::u32string paragraph = text.substr(start, end == std::u32string::npos ? end : end - start);
        // Makes "\r\n" behave like "\n", with no stray glyph at the end of the line.
        std::erase(paragraph, U'\r');
        if (wrapWidth <= 0) {
            lines.push_back({paragraph, Measure(paragraph, scale)});
        } else {
            // Greedy: each word joins the line while the line still fits.
            std::u32string line;
            size_t w = 0;
            bool first = true;
            // The <= gives an empty paragraph its one pass and a trailing space its empty last
            // word. For "ab cd" `w` goes 0, 3, 6 and stops past the size of 5.
            while (w <= paragraph.size()) {
                size_t space = std::min(paragraph.find(U' ', w), paragraph.size());
                std::u32string candidate = first ? line : line + U' ';
                candidate += paragraph.substr(w, space - w);
                // The first word is taken whatever its width, so no empty line precedes an
                // overlong one. If "aa", "aa bb" and "aa bb cc" measure 40, 90 and 140 against a
                // width of 100, the lines are "aa bb" and "cc"; the space at the break is dropped.
                if (!first && Measure(candidate, scale) > static_cast<float>(wrapWidth)) {
                    lines.push_back({line, Measure(line, scale)});
                    line = paragraph.substr(w, space - w);
                } else {
                    line = std::move(candidate);
                }
                first = false;
                w = space + 1;
            }
            lines.push_back({line, Measure(line, scale)});
        }
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

TextBitmap FontFace::Render(const std::string& text, int pixelSize, int wrapWidth, int lineAlign) const {
    const stbtt_fontinfo& font = info->font;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    const float top = static_cast<float>(ascent) * scale;
    // The descent is negative in font units, so subtracting it adds height. With ascent 800,
    // descent -200, gap 100 and scale 0.02, lines are 22 pixels apart.
    const float lineSkip = static_cast<float>(ascent - descent + gap) * scale;
    const std::vector<Line> lines = BreakLines(DecodeUtf8(text), scale, wrapWidth);
    float widest = 0;
    for (const Line& l : lines)
        widest = std::max(widest, l.width);
    TextBitmap out;
    out.width = static_cast<int>(std::ceil(widest));
    // The gap counts between lines but not after the last: three lines of the example above need
    // 20 + 2 * 22 = 64 pixels.
    out.height = static_cast<int>(std::ceil(static_cast<float>(ascent - descent) * scale +
                                            static_cast<float>(lines.size() - 1) * lineSkip));
    // Empty text ends here, as its single line has no width.
    if (out.width <= 0 || out.height <= 0) return {};
    out.alpha.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    // Share of the free space placed left of a line: with a widest line of 100 and a line of 60,
    // it starts at 0, 20 or 40.
    const float offsets[3] = {0.0f, 0.5f, 1.0f};
    std::vector<unsigned char> glyphPixels;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        // Baselines sit on whole pixels; only the horizontal position keeps a fraction.
        const int baseline = static_cast<int>(std::lround(top + static_cast<float>(i) * lineSkip));
        float x = std::round((widest - line.width) * offsets[std::clamp(lineAlign, 0, 2)]);
        for (size_t g = 0; g < line.glyphs.size(); ++g) {
            const char32_t c = line.glyphs[g];
            const int glyph = stbtt_FindGlyphIndex(&font, static_cast<int>(c));
            // The fraction goes into rasterising and the whole part into placing: at x = 10.25 the
            // glyph is drawn shifted by 0.25 and laid down from column 10.
            const float shift = x - std::floor(x);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(&font, glyph, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
            const int w = x1 - x0, h = y1 - y0;
            // A space has no ink but still moves the pen below.
            if (w > 0 && h > 0) {
                glyphPixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
                stbtt_MakeGlyphBitmapSubpixel(&font, glyphPixels.data(), w, h, w, scale, scale, shift, 0,
                                              glyph);
                // The box is relative to the pen and baseline with y pointing down, so `y0` is
                // negative for ink above the baseline.
                Blit(glyphPixels, w, h, static_cast<int>(std::floor(x)) + x0, baseline + y0, out);
            }
            x += Advance(c, g + 1 < line.glyphs.size() ? line.glyphs[g + 1] : 0, scale);
        }
    }
    return out;
}

}  // namespace frontend
