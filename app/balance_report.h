// The balance report: every level played by the bot (and by a player who does nothing) on many seeds, each
// run its own headless process, summed up per level as a text table and a small HTML page with a chart.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "autoplay_bot.h"

namespace frontend {

// Every core of the machine (at least one).
int DefaultJobs();
// The path of the running program (to start it again), `argv0` where the system does not say.
std::string SelfExecutable(const char* argv0);

struct BalanceOptions {
    std::string executable;  // this program, started once per run
    std::string assets = "assets";
    std::string workDir;  // save folders of the runs; a fresh temporary folder when empty
    std::string htmlPath = "balance.html";
    int levels = 12;
    int seeds = 20;
    int jobs = DefaultJobs();  // runs at the same time
    bool botRuns = true;       // the bot plays
    bool idleRuns = true;      // nobody plays
    bool noAds = false;
};

// One level as the runs of one kind of player left it.
struct LevelBalance {
    int level = 0;
    int attempts = 0;
    int wins = 0;
    int unfinished = 0;  // runs that ended without a level line (stuck, crashed, out of frames)
    float meanWonSeconds = 0;
    float maxWonSeconds = 0;
    int highestTier = 0;
    float meanCoins = 0;
    float WinRate() const {
        return attempts > 0 ? 100.0f * static_cast<float>(wins) / static_cast<float>(attempts) : 0;
    }
};

struct BalanceReport {
    std::vector<LevelBalance> bot;
    std::vector<LevelBalance> idle;
    int seeds = 0;
};

// "level 3 scene 3 won 41.3 s tier 3 coins 100" back into its figures; none for any other line.
std::optional<LevelResult> ParseLevelLine(const std::string& line);
// Runs of one level summed up; `results` holds one entry per finished run, `runs` is how many were started.
LevelBalance Summarise(int level, int runs, const std::vector<LevelResult>& results);
std::string FormatTable(const BalanceReport& report);
// The curve's goals: nobody-plays loses from level 2 on, the bot wins level 1 almost always and the last
// level about half the time, no level falls off a cliff, won levels last 25-70 s. One line per goal.
std::vector<std::string> CheckTargets(const BalanceReport& report);
std::string FormatHtml(const BalanceReport& report);

// Plays every run, prints the table and the goals to stdout and writes the HTML. 0 on success, 1 when a run
// could not be started or the page not written.
int RunBalanceReport(const BalanceOptions& options);

}  // namespace frontend
