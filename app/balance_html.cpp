// The balance report as a page a browser shows without anything else: the tables and one SVG chart with
// the win rates as bars (left axis) and the bot's mean won duration as a line (right axis).
#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "balance_report.h"

namespace frontend {

namespace {

// The margins leave a plot area of 640 by 290, from y 40 at the top to y 330 at the bottom.
constexpr float kWidth = 760, kHeight = 380;
constexpr float kLeft = 60, kRight = 60, kTop = 40, kBottom = 50;
// Top of the right axis, level with 100 % on the left one.
constexpr float kMaxSeconds = 80;

float PlotWidth() {
    return kWidth - kLeft - kRight;
}
float PlotHeight() {
    return kHeight - kTop - kBottom;
}
// SVG counts y downwards, hence the 1 minus: 100 % lies at 40, 50 % at 185 and 0 % at 330.
float RateY(float percent) {
    return kTop + PlotHeight() * (1 - percent / 100);
}
// Times above the axis are drawn at its top edge: 40 s lies at 185, while 80 s and 100 s both lie
// at 40.
float SecondsY(float s) {
    return kTop + PlotHeight() * (1 - std::min(s, kMaxSeconds) / kMaxSeconds);
}

// The band is written first because SVG paints in order, so the grid lines and later the bars stay
// visible on top of it. Its upper edge is the larger time: 70 s lies at 76.25 and 25 s at 239.375,
// which gives a height of 163.125.
std::string Axes(int levels) {
    std::string s;
    // The 25-70 s band a won level should fall in.
    s += fmt::format(R"(<rect x="{}" y="{}" width="{}" height="{}" fill="#f6e7c8"/>)", kLeft, SecondsY(70),
                     PlotWidth(), SecondsY(25) - SecondsY(70));
    // The five grid lines serve both axes. The line at 25 % is also 20 s, a quarter of
    // kMaxSeconds.
    for (int p = 0; p <= 100; p += 25) {
        s += fmt::format(R"(<line x1="{}" x2="{}" y1="{}" y2="{}" stroke="#ddd"/>)", kLeft,
                         kLeft + PlotWidth(), RateY(p), RateY(p));
        s += fmt::format(R"(<text x="{}" y="{}" text-anchor="end" font-size="12">{}%</text>)", kLeft - 6,
                         RateY(p) + 4, p);
        const float sec = kMaxSeconds * p / 100.0f;
        s += fmt::format(R"(<text x="{}" y="{}" font-size="12">{:.0f} s</text>)", kLeft + PlotWidth() + 6,
                         RateY(p) + 4, sec);
    }
    // Each level gets an equal slot; the minimum of 1 avoids a division by zero in an empty
    // report. With 8 levels a slot is 80 wide, and the label of level 1 is centred at 100.
    const float slot = PlotWidth() / static_cast<float>(std::max(1, levels));
    for (int l = 1; l <= levels; ++l) {
        s += fmt::format(R"(<text x="{}" y="{}" text-anchor="middle" font-size="12">{}</text>)",
                         kLeft + slot * (static_cast<float>(l) - 0.5f), kTop + PlotHeight() + 18, l);
    }
    s += fmt::format(R"(<text x="{}" y="{}" text-anchor="middle" font-size="13">level</text>)",
                     kLeft + PlotWidth() / 2, kHeight - 10);
    return s;
}

// offset and share are fractions of a slot, which lets two sets of bars stand side by side. With 8
// levels an offset of 0.15 and a share of 0.45 put the first bar at x 72, 36 wide.
std::string Bars(const std::vector<LevelBalance>& rows, int levels, float offset, float share,
                 const char* colour) {
    std::string s;
    const float slot = PlotWidth() / static_cast<float>(std::max(1, levels));
    for (const LevelBalance& b : rows) {
        const float x = kLeft + slot * (static_cast<float>(b.level - 1) + offset);
        // A rect is placed by its top edge, so the height is the distance from there down to the 0
        // % line. The title element gives the figures as a tooltip.
        s += fmt::format(
            R"(<rect x="{:.1f}" y="{:.1f}" width="{:.1f}" height="{:.1f}" fill="{}"><title>level {}: {} of {} won</title></rect>)",
            x, RateY(b.WinRate()), slot * share, RateY(0) - RateY(b.WinRate()), colour, b.level, b.wins,
            b.attempts);
    }
    return s;
}

// Points sit in the middle of their slots, under the same formula as the level labels. The dots
// are added after the line so that they are painted over it.
std::string DurationLine(const std::vector<LevelBalance>& rows, int levels) {
    const float slot = PlotWidth() / static_cast<float>(std::max(1, levels));
    std::string points, dots;
    for (const LevelBalance& b : rows) {
        // Without a win there is no mean duration. The level gets no dot, and the line runs
        // straight from its neighbour before to the one after.
        if (b.wins == 0) continue;
        const float x = kLeft + slot * (static_cast<float>(b.level) - 0.5f);
        points += fmt::format("{:.1f},{:.1f} ", x, SecondsY(b.meanWonSeconds));
        dots += fmt::format(
            R"(<circle cx="{:.1f}" cy="{:.1f}" r="4" fill="#d2691e"><title>level {}: {:.1f} s mean, {:.1f} s max</title></circle>)",
            x, SecondsY(b.meanWonSeconds), b.level, b.meanWonSeconds, b.maxWonSeconds);
    }
    return fmt::format(R"(<polyline points="{}" fill="none" stroke="#d2691e" stroke-width="2"/>)", points) +
           dots;
}

std::string Legend() {
    std::string s;
    const struct {
        const char* colour;
        const char* text;
    } items[] = {{"#3a6fc4", "bot win rate"},
                 {"#9a9a9a", "nobody plays: win rate"},
                 {"#d2691e", "bot: mean seconds of a won level"},
                 {"#f6e7c8", "25-70 s"}};
    float x = kLeft;
    for (const auto& item : items) {
        s += fmt::format(
            R"(<rect x="{}" y="12" width="12" height="12" fill="{}"/><text x="{}" y="22" font-size="12">{}</text>)",
            x, item.colour, x + 16, item.text);
        // Text width is estimated at 7 units a character, plus 40 for the colour box and the gaps.
        // The 12 characters of "bot win rate" move the next entry 124 to the right.
        x += 40 + 7.0f * static_cast<float>(std::string(item.text).size());
    }
    return s;
}

// Meant for text between tags; quotes are left alone, so the result does not suit attribute
// values. Working on one character at a time keeps the ampersands it writes from being escaped
// again.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

}  // namespace

std::string FormatHtml(const BalanceReport& report) {
    // The highest level in either list sets the scale, so both sets of bars and the line share the
    // same slots.
    int levels = 0;
    for (const auto* rows : {&report.bot, &report.idle}) {
        for (const LevelBalance& b : *rows)
            levels = std::max(levels, b.level);
    }
    std::string svg = fmt::format(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="{}" height="{}" font-family="sans-serif">)", kWidth,
        kHeight);
    // Written from back to front: axes, bars, line, legend.
    svg += Axes(levels) + Bars(report.bot, levels, 0.15f, 0.45f, "#3a6fc4") +
           Bars(report.idle, levels, 0.62f, 0.22f, "#9a9a9a") + DurationLine(report.bot, levels) + Legend() +
           "</svg>";
    std::string checks;
    for (const std::string& line : CheckTargets(report))
        checks += Escape(line) + "\n";
    // In this format string the doubled braces of the style rules come out as single ones, while
    // the three empty pairs take the chart, the table and the goals.
    return fmt::format(R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>turretgrid balance</title>
<style>body {{ font-family: sans-serif; margin: 2em; }} pre {{ background: #f4f4f4; padding: 1em; }}</style></head>
<body>
<h1>turretgrid balance report</h1>
<p>Every level played on its own from a fresh save, once per seed, by the autoplay bot and by a player who
does nothing. Durations are game seconds of the won attempts.</p>
{}
<h2>Figures</h2>
<pre>{}</pre>
<h2>Goals</h2>
<pre>{}</pre>
</body></html>
)",
                       svg, Escape(FormatTable(report)), checks);
}

}  // namespace frontend
