/*
 * Turns numbers into text and puts finished texts into templates. Format reads a letter and
 * optional digits, and falls back to Shortest for what it does not know. Shortest passes
 * infinities and NaN back to Format, which must answer them before anything else or the two would
 * call each other forever.
 */
#include "ui/number_format.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <vector>

namespace Quenfel::UI {

namespace {

// Decimals asked for after the format letter; `fallback` when none are given or they make no sense.
int Precision(const std::string& format, int fallback) {
    if (format.size() < 2) return fallback;
    int digits = 0;
    for (size_t i = 1; i < format.size(); ++i) {
        // -1 means the rest is not a plain number up to 99, so "F2x" and "F100" both end in the
        // shortest form instead of the fallback. The limit is tested at each digit, which also
        // keeps a long run of digits from overflowing.
        if (!std::isdigit(static_cast<unsigned char>(format[i]))) return -1;
        digits = digits * 10 + (format[i] - '0');
        if (digits > 99) return -1;
    }
    return digits;
}

std::string GroupThousands(const std::string& fixed) {
    const size_t start = fixed[0] == '-' ? 1 : 0;
    size_t end = fixed.find('.');
    if (end == std::string::npos) end = fixed.size();
    std::string out = fixed.substr(0, start);
    for (size_t i = start; i < end; ++i) {
        // A comma goes in where the digits left before the dot are a multiple of 3, but never in
        // front of the first digit: "-1234567.5" becomes "-1,234,567.5", and "123456" becomes
        // "123,456".
        if (i > start && (end - i) % 3 == 0) out += ',';
        out += fixed[i];
    }
    return out + fixed.substr(end);
}

}  // namespace

std::string NumberFormat::Format(double value, const std::string& format) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    const char kind = format.empty() ? 'G' : static_cast<char>(std::toupper(static_cast<unsigned char>(format[0])));
    if (kind == 'F' || kind == 'N') {
        const int decimals = Precision(format, 2);
        if (decimals >= 0) {
            // fmt never reads the locale unless asked to, which keeps the dot.
            std::string fixed = fmt::format("{:.{}f}", value, decimals);
            // "-0.0" reads as a sign error to a player.
            if (fixed.find_first_not_of("-0.") == std::string::npos && fixed[0] == '-') fixed.erase(0, 1);
            return kind == 'N' ? GroupThousands(fixed) : fixed;
        }
    }
    // Truncated first because the format alone would round 7.9 to 8. Digits after the letter are
    // checked but add no padding: "D3" gives "7".
    if (kind == 'D' && Precision(format, 0) >= 0) return fmt::format("{:.0f}", std::trunc(value));
    return Shortest(value);
}

std::string NumberFormat::Shortest(double value) {
    if (!std::isfinite(value)) return Format(value, "G");
    // Negative zero equals 0 as well, so it loses its sign here.
    if (value == 0) return "0";
    return fmt::format("{}", value);
}

std::string NumberFormat::Shortest(float value) {
    if (!std::isfinite(value)) return Format(value, "G");
    if (value == 0) return "0";
    return fmt::format("{}", value);
}

std::string NumberFormat::Composite(const std::string& format, std::initializer_list<std::string> args) {
    const std::vector<std::string> list(args);
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            const size_t close = format.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                const std::string index = format.substr(i + 1, close - i - 1);
                // At most three digits, and nothing else, reach std::stoul, so it can neither
                // throw nor overflow.
                if (index.size() <= 3 && index.find_first_not_of("0123456789") == std::string::npos) {
                    const size_t n = std::stoul(index);
                    if (n < list.size()) {
                        out += list[n];
                        // Moves to the closing brace, which the loop then steps over. The inserted
                        // text is not scanned again, so braces inside an argument stay as they
                        // are.
                        i = close;
                        continue;
                    }
                }
            }
        }
        // A brace that starts no usable index is copied like other text: "{0} / {5}" with the
        // single argument "3" gives "3 / {5}".
        out += c;
    }
    return out;
}

}  // namespace Quenfel::UI
