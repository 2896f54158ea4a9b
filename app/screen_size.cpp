/*
 * Cuts the text at its first x or X and holds both sides to the same strict number check.
 */
#include "screen_size.h"

#include <charconv>

namespace frontend {

namespace {

std::optional<int> Side(const char* begin, const char* end) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The ptr test refuses leftovers: in "720x1280x2" the second side is "1280x2", parsing stops
    // at its x, and the result is none.
    if (ec != std::errc() || ptr != end || begin == end || value < 1 || value > 16384) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ScreenSize> ParseScreenSize(const std::string& text) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    auto w = Side(text.data(), text.data() + x);
    auto h = Side(text.data() + x + 1, text.data() + text.size());
    if (!w || !h) return std::nullopt;
    return ScreenSize{*w, *h};
}

}  // namespace frontend
