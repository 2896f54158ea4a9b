/*
 * Implements helpers for routines, time and text formatting, random picks, hierarchy edits, layout
 * insets, rounding and pixel copies. They keep no state of their own, but the random ones advance
 * the engine's shared source. A few build on each other: the integer Remap on the float one,
 * RandomSign on RandomBool, the sprite copy on the texture copy, and UppercaseWords on the local
 * UTF-8 decoder and encoder. The transforms and rectangles they work on must not be null.
 */
#include "utilities/extensions.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/engine.h"
#include "platform/object/world.h"
#include "platform/render/debug_lines.h"
#include "platform/storage/log.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

engine::Routine Extensions::WaitAll(engine::Behaviour* host, std::vector<engine::SharedRoutine> routines) {
    std::vector<engine::RoutineHandle> running;
    running.reserve(routines.size());
    for (auto& r : routines)
        running.push_back(engine::StartRoutine(*host, std::move(r)));
    // A plain function starts them at once; only the waiting is left to the step object.
    return [](std::vector<engine::RoutineHandle> handles) -> engine::Routine {
        // The handles are a parameter, not a capture: the coroutine frame keeps its own
        // parameters, whereas the lambda object is gone once the return statement ends.
        for (const auto& h : handles)
            co_await h;
    }(std::move(running));
}

namespace {
// Seconds from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr long long kSecondsBeforeEpoch = 62135596800LL;
}  // namespace

long long Extensions::InSeconds(DateTime dateTime) {
    // Floor rounds towards the past, so half a second before 1970 counts as -1 and gives
    // 62135596799.
    const auto sinceEpoch = std::chrono::floor<std::chrono::seconds>(dateTime.time_since_epoch()).count();
    return static_cast<long long>(sinceEpoch) + kSecondsBeforeEpoch;
}

std::string Extensions::FormatedDateTime(TimeSpan span, const std::string& spliter) {
    const long long totalSeconds = std::chrono::duration_cast<std::chrono::seconds>(span).count();
    // Each smaller unit is what the larger ones leave over: 90061 seconds are 1 day, 1 hour, 1
    // minute and 1 second, shown as "1:1:01:01". Hours stay unpadded even after days.
    const long long days = totalSeconds / 86400;
    const long long hours = totalSeconds / 3600 % 24;
    const long long minutes = totalSeconds / 60 % 60;
    const long long seconds = totalSeconds % 60;
    const std::string& s = spliter;
    if (days > 0) return fmt::format("{}{}{}{}{:02}{}{:02}", days, s, hours, s, minutes, s, seconds);
    if (hours > 0) return fmt::format("{}{}{:02}{}{:02}", hours, s, minutes, s, seconds);
    return fmt::format("{}{}{:02}", minutes, s, seconds);
}

Extensions::DateTime Extensions::ConvertFromTimestamp(int seconds) {
    return DateTime(std::chrono::duration_cast<DateTime::duration>(std::chrono::seconds(seconds)));
}

int Extensions::ConvertToTimestamp(DateTime dateTime) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(dateTime.time_since_epoch()).count();
    // Clamped while still 64 bits wide, so the cast cannot wrap: 3000000000 gives 2147483647.
    return static_cast<int>(std::clamp<long long>(seconds, INT_MIN, INT_MAX));
}

float Extensions::Remap(float value, float oldMin, float oldMax, float newMin, float newMax) {
    // The equality test avoids a division by zero. Clamping the fraction instead of the result
    // lets the new range run downwards: 15 from 10..20 to 100..0 gives 50.
    const float f = oldMin == oldMax ? 0.0f : std::clamp((value - oldMin) / (oldMax - oldMin), 0.0f, 1.0f);
    return newMin + (newMax - newMin) * f;
}

int Extensions::Remap(int value, int oldMin, int oldMax, int newMin, int newMax) {
    const float r = Remap(static_cast<float>(value), static_cast<float>(oldMin), static_cast<float>(oldMax),
                          static_cast<float>(newMin), static_cast<float>(newMax));
    // Drops the fraction toward zero: 1 from 0..3 to 0..10 is 3.33 and gives 3. The detour through
    // float is exact only for inputs up to 16777216 in size.
    return static_cast<int>(std::trunc(r));
}

// Takes out the first occurrence only: "banana" without "an" is "bana".
std::string Extensions::Remove(const std::string& source, const std::string& part) {
    if (part.empty()) return source;
    const size_t at = source.find(part);
    if (at == std::string::npos) return source;
    return source.substr(0, at) + source.substr(at + part.size());
}

namespace {
// Upper case of one code point for the scripts the game's texts use; others come back unchanged.
char32_t ToUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    // 0xF7 is the division sign, not a letter. 0xFF is left out because its capital does not lie
    // 32 below it.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;  // Latin-1 letters
    if (c >= 0x430 && c <= 0x44F) return c - 32;             // а..я
    if (c >= 0x450 && c <= 0x45F) return c - 80;             // ѐ..џ (ё)
    return c;
}

// Decodes one UTF-8 sequence at `i`; a broken byte stands for itself.
char32_t Decode(const std::string& s, size_t i, size_t& length) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the sequence length; a stray continuation byte matches
    // no pattern and counts as 1.
    length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the string is read as a single byte, which keeps the loop
    // below inside the string.
    if (i + length > s.size()) length = 1;
    if (length == 1) return b;
    // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and
    // 4. For D1 8F this gives 0x11, and the loop makes it 0x44F.
    char32_t c = b & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return c;
}

// Appends the shortest UTF-8 form that holds the code point: 0x42F takes two bytes, D0 AF.
void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

std::string Extensions::UppercaseWords(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool wordStart = true;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const char32_t c = Decode(text, i, length);
        // Characters that do not change are copied as their original bytes instead of being
        // encoded again.
        if (wordStart && ToUpper(c) != c)
            Encode(ToUpper(c), out);
        else
            out.append(text, i, length);
        // Only a space starts a new word; letters after a hyphen, tab or line break stay as they
        // are.
        wordStart = c == U' ';
        i += length;
    }
    return out;
}

std::string Extensions::DeclOfNum(int number, const std::string& title1, const std::string& title2,
                                  const std::string& title5, const std::string& format) {
    // Widened before taking the absolute value, because the magnitude of the lowest int does not
    // fit an int.
    const long long n = std::llabs(static_cast<long long>(number));
    const long long lastTwo = n % 100;
    const long long last = n % 10;
    // The last two digits are tested first, since 11 to 14 do not follow their last digit: 11 and
    // 112 take title5, while 21 takes title1 and 22 takes title2.
    const std::string& title = (lastTwo >= 5 && lastTwo <= 19) ? title5
                               : last == 1                     ? title1
                               : (last >= 2 && last <= 4)      ? title2
                                                               : title5;
    // The format is known only at run time, so a malformed one throws here; it is logged and the
    // plain "number title" text is returned instead.
    try {
        return fmt::format(fmt::runtime(format), number, title);
    } catch (const fmt::format_error& e) {
        engine::Log::Error(std::string("DeclOfNum: bad format \"") + format + "\": " + e.what());
        return fmt::format("{} {}", number, title);
    }
}

std::string Extensions::RemoveNumbers(const std::string& text) {
    std::string out;
    // Working byte by byte is enough for UTF-8, as the bytes of longer characters are all 0x80 or
    // above and never match. "Level-12" becomes "Level".
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char c) { return !(c == '-' || (c >= '0' && c <= '9')); });
    return out;
}

Color Extensions::RandomColor() {
    engine::Random& random = engine::Random::Get();
    // The draw order red, green, blue is part of the result: with a fixed seed, reordering these
    // lines changes the colour.
    const float r = random.Value();
    const float g = random.Value();
    const float b = random.Value();
    return {r, g, b, 1};
}

bool Extensions::RandomBool(float probability) {
    return engine::Random::Get().Value() < std::clamp(probability, 0.0f, 1.0f);
}

int Extensions::RandomSign(float probability) {
    // The probability is that of +1, not of -1.
    return RandomBool(probability) ? 1 : -1;
}

int Extensions::RandomRangeWithout(int min, int max, int exclusion) {
    engine::Random& random = engine::Random::Get();
    // Only an exclusion inside the drawable range min .. max - 1 takes a value away.
    if (exclusion < min || exclusion >= max) return random.Range(min, max);
    // Here the exclusion is the only value in the range. The subtraction is done in 64 bits
    // because a wide int range would overflow.
    if (static_cast<long long>(max) - min < 2) return min;
    // Draws from a range one value shorter and shifts results at or above the exclusion up by one.
    // For 0, 5 and exclusion 2 the draw is 0..3: 0 and 1 stay, 2 becomes 3 and 3 becomes 4,
    // without any redraw.
    const int drawn = random.Range(min, max - 1);
    return drawn >= exclusion ? drawn + 1 : drawn;
}

void Extensions::SetToParent(engine::Transform* transform, engine::Transform* parent) {
    transform->SetParent(parent);
    // The local pose is relative to the parent, so it is set after the move. The local scale is
    // not written here.
    transform->SetLocalPosition(Vector3{0});
    transform->SetLocalRotation(engine::math::kIdentity);
}

void Extensions::DestroyAllChild(engine::Transform* transform) {
    // The loop runs over its own copy of the list, so destroying children cannot disturb it.
    const std::vector<engine::Transform*> children = transform->Children();
    for (engine::Transform* child : children)
        engine::Destroy(&child->GetSceneObject());
}

// Counts by walking up to the root: a root gives 0 and its direct child 1.
int Extensions::GetParentsCount(const engine::Transform* transform) {
    int count = 0;
    for (const engine::Transform* p = transform->Parent(); p != nullptr; p = p->Parent())
        ++count;
    return count;
}

engine::RectTransform* Extensions::SetLeft(engine::RectTransform* rect, float value) {
    rect->SetOffsetMin({value, rect->OffsetMin().y});
    return rect;
}
engine::RectTransform* Extensions::SetRight(engine::RectTransform* rect, float value) {
    // An inset points inwards while the upper corner's offset grows outwards, hence the sign: an
    // inset of 20 is stored as -20.
    rect->SetOffsetMax({-value, rect->OffsetMax().y});
    return rect;
}
engine::RectTransform* Extensions::SetTop(engine::RectTransform* rect, float value) {
    rect->SetOffsetMax({rect->OffsetMax().x, -value});
    return rect;
}
engine::RectTransform* Extensions::SetBottom(engine::RectTransform* rect, float value) {
    rect->SetOffsetMin({rect->OffsetMin().x, value});
    return rect;
}

glm::ivec2 Extensions::FloorToInt(Vector2 v) {
    // Floor comes before the conversion, which alone would cut toward zero: -1.5 must give -2, not
    // -1.
    return glm::ivec2(glm::floor(v));
}
glm::ivec3 Extensions::FloorToInt(Vector3 v) {
    return glm::ivec3(glm::floor(v));
}
glm::ivec2 Extensions::CeilToInt(Vector2 v) {
    // Without ceil the conversion would turn 1.2 into 1 instead of 2.
    return glm::ivec2(glm::ceil(v));
}
glm::ivec3 Extensions::CeilToInt(Vector3 v) {
    return glm::ivec3(glm::ceil(v));
}
glm::ivec2 Extensions::RoundToInt(Vector2 v) {
    // nearbyint follows the current rounding mode, by default to even: 2.5 gives 2 and 3.5 gives
    // 4.
    return {std::nearbyint(v.x), std::nearbyint(v.y)};
}
glm::ivec3 Extensions::RoundToInt(Vector3 v) {
    return {std::nearbyint(v.x), std::nearbyint(v.y), std::nearbyint(v.z)};
}

std::unique_ptr<engine::Texture> Extensions::CreateReadableTexture(const engine::Texture& texture, int x,
                                                                   int y, int width, int height) {
    const int x0 = std::clamp(x, 0, texture.Width());
    const int y0 = std::clamp(y, 0, texture.Height());
    // The far edge is computed from the unclamped x, so a part outside is cut off, not shifted in:
    // x = -3 with width 10 covers columns 0 to 6.
    const int x1 = std::clamp(x + std::max(width, 0), 0, texture.Width());
    const int y1 = std::clamp(y + std::max(height, 0), 0, texture.Height());
    auto copy = std::make_unique<engine::Texture>(std::max(1, x1 - x0), std::max(1, y1 - y0));
    copy->SetName(texture.GetName());
    if (x1 <= x0 || y1 <= y0) return copy;  // nothing of the texture is inside: one clear pixel
    std::vector<Color> pixels;
    pixels.reserve(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0));
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px)
            pixels.push_back(texture.GetPixel(px, py));
    }
    copy->SetPixels(pixels);
    return copy;
}

std::unique_ptr<engine::Texture> Extensions::CreateReadableTexture(const engine::Sprite& sprite) {
    const engine::Texture* texture = sprite.GetTexture();
    if (texture == nullptr) return nullptr;
    const engine::PixelRect& r = sprite.Rect();
    const int x = static_cast<int>(std::floor(r.x));
    const int y = static_cast<int>(std::floor(r.y));
    // The low edge is rounded down and the high edge up, so partly covered pixels are included: x
    // = 2.5 with width 4 ends at 6.5 and takes columns 2 to 6.
    return CreateReadableTexture(*texture, x, y, static_cast<int>(std::ceil(r.x + r.width)) - x,
                                 static_cast<int>(std::ceil(r.y + r.height)) - y);
}

std::unique_ptr<engine::Texture> Extensions::MyResize(const engine::Texture& texture, int width, int height) {
    // Built at the source's size first so that its pixels fit; the resize then works on the copy
    // and leaves the source as it was.
    auto copy = std::make_unique<engine::Texture>(texture.Width(), texture.Height());
    copy->SetName(texture.GetName());
    copy->SetPixels(texture.GetPixels());
    if (width >= 1 && height >= 1) copy->Resize(width, height);
    return copy;
}

void Extensions::DrawLine(Vector3 from, Vector3 to, float width) {
    engine::DebugLines::Get().Add(from, to, width);
}
