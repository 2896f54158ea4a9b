// Text layout and rasterising without GL: line breaks, alignment of wrapped lines, UTF-8, bad font files.
#include <gtest/gtest.h>

#include <string>

#include "font_face.h"

namespace {

using namespace frontend;

// Renders short strings with one system font and judges the alpha bitmaps by their size and by
// where the ink lies, so no reference picture is needed. Each rendering test takes its own face
// from Dejavu() and asserts it before use, and InkCentre() turns a band of rows into a mean column
// for the alignment test. The last two tests need no usable face: they check how loading fails and
// how raw bytes decode.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::unique_ptr<FontFace> Dejavu() {
    std::string error;
    auto face = FontFace::Load(kFont, error);
    // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is reported
    // here and callers must still stop on null.
    EXPECT_TRUE(face) << error;
    return face;
}

// Mean column of the ink in rows [top, bottom).
float InkCentre(const TextBitmap& b, int top, int bottom) {
    double sum = 0, weight = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < b.width; ++x) {
            const double a = b.alpha[static_cast<size_t>(y * b.width + x)];
            sum += a * x;
            weight += a;
        }
    }
    // Rows without ink give -1, a column no pixel has, instead of a division by zero.
    return weight > 0 ? static_cast<float>(sum / weight) : -1.0f;
}

TEST(FontFace, BreaksAtNewlinesAndBetweenWordsToStayInsideTheWidth) {
    auto face = Dejavu();
    ASSERT_TRUE(face);
    const int oneLine = face->Render("Level", 40, 0, 0).height;
    ASSERT_GT(oneLine, 30);
    struct Case {
        const char* text;
        int wrapWidth;
        int lines;
    };
    const Case cases[] = {
        {"Level 1", 0, 1},
        {"Level 1", 1000, 1},
        {"Level\n1", 0, 2},
        {"Level 1 of the last 6", 120, 4},
        {"Level 1 of 6", 120, 2},
        {"Tap to continue", 0, 1},
        {"Supercalifragilistic", 60, 1},
        {"one two\nthree", 1000, 2},
        {"a\r\nb", 0, 2},
    };
    for (const Case& c : cases) {
        const TextBitmap b = face->Render(c.text, 40, c.wrapWidth, 0);
        ASSERT_GT(b.width, 0) << c.text;
        // Every line after the first adds the same line skip.
        const int extra = b.height - oneLine;
        if (c.lines == 1) {
            EXPECT_EQ(extra, 0) << c.text;
        } else {
            // Four lines add three skips: 141 extra rows / 3 = 47, give or take 3.
            EXPECT_NEAR(static_cast<float>(extra) / static_cast<float>(c.lines - 1), 47, 3) << c.text;
        }
        // A single word wider than the limit stays whole on one line, so one-line cases may exceed
        // wrapWidth.
        if (c.wrapWidth > 0 && c.lines > 1) {
            EXPECT_LE(b.width, c.wrapWidth) << c.text;
        }
    }
}

TEST(FontFace, WrappedLinesAreAlignedInsideTheWidestOne) {
    auto face = Dejavu();
    ASSERT_TRUE(face);
    const float expected[3] = {0.1f, 0.5f, 0.9f};  // where the short line's ink sits, as part of the width
    for (int align = 0; align < 3; ++align) {
        const TextBitmap b = face->Render("i\nWWWWWWWW", 40, 0, align);
        const float centre = InkCentre(b, 0, b.height / 2) / static_cast<float>(b.width);
        EXPECT_NEAR(centre, expected[align], 0.1f) << "align " << align;
        // The long line sets the bitmap's width, so its ink is centred whatever the alignment.
        EXPECT_NEAR(InkCentre(b, b.height / 2, b.height) / static_cast<float>(b.width), 0.5f, 0.05f);
    }
}

TEST(FontFace, EmptyOrBlankTextDrawsNothing) {
    auto face = Dejavu();
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Render("", 40, 0, 0).width, 0);
    const TextBitmap blank = face->Render("   ", 40, 0, 0);
    EXPECT_EQ(blank.alpha, std::vector<uint8_t>(blank.alpha.size(), 0));
}

TEST(FontFace, RefusesMissingFilesAndFilesThatAreNoFont) {
    for (const char* path : {"/nonexistent-dir-for-sure/font.ttf", TG_SOURCE_DIR "/assets/build.json"}) {
        std::string error;
        EXPECT_FALSE(FontFace::Load(path, error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

TEST(DecodeUtf8, ReadsEveryLengthAndReplacesMalformedBytes) {
    EXPECT_EQ(DecodeUtf8("A\xC3\xA9\xE2\x86\xBB\xF0\x9F\x8E\xAF"),
              (std::u32string{U'A', 0xE9, 0x21BB, 0x1F3AF}));
    // The literal is split because "a" is a hex digit and would otherwise join the \xFF escape.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "a"),
              (std::u32string{0xFFFD, U'a'}));
    EXPECT_EQ(DecodeUtf8("\xC3"), (std::u32string{0xFFFD}));
    // 0xE2 announces two more bytes, but 0x41 cannot continue it: only the lead byte is replaced,
    // and both letters survive.
    EXPECT_EQ(DecodeUtf8("\xE2\x41\x42"), (std::u32string{0xFFFD, U'A', U'B'}));
}

}  // namespace
