// The balance report's sums and goals from chosen run results, and one small report from the real program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "balance_report.h"

namespace {

using frontend::BalanceReport;
using frontend::LevelBalance;
using frontend::LevelResult;

// Uses one number for both level and scene; tests pass a tier and coins only where these matter.
LevelResult Result(int level, bool won, float seconds, int tier = 3, int coins = 100) {
    LevelResult r;
    r.level = r.scene = level;
    r.won = won;
    r.seconds = seconds;
    r.highestTier = tier;
    r.coins = coins;
    return r;
}

// A round trip through the bot's own formatter, so the writer and the parser cannot drift apart
// unnoticed. The tolerance on the seconds allows for rounding to one decimal.
TEST(BalanceReport, LevelLinesReadBackAsTheBotWroteThemAndOtherLinesAreIgnored) {
    const LevelResult r = Result(7, true, 41.3f, 4, 300);
    const auto back = frontend::ParseLevelLine(frontend::AutoplayBot::Describe(r));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->level, 7);
    EXPECT_TRUE(back->won);
    EXPECT_NEAR(back->seconds, 41.3f, 0.05f);
    EXPECT_EQ(back->highestTier, 4);
    EXPECT_EQ(back->coins, 300);
    // In order: an empty line, an unrelated one, a result neither won nor lost, a level that is no
    // number, and a line without its coins.
    for (const char* other :
         {"", "Analytics - Init", "level 3 scene 3 drawn 4.0 s tier 1 coins 0",
          "level x scene 3 won 4.0 s tier 1 coins 0", "level 3 scene 3 won 4.0 s tier 1"}) {
        EXPECT_FALSE(frontend::ParseLevelLine(other).has_value()) << other;
    }
}

TEST(BalanceReport, SumsCountUnfinishedRunsAsAttemptsAndTimeOnlyTheWonOnes) {
    // Four attempts with three results leave one unfinished. It counts against the win rate, 2 of
    // 4, but not in the coins, 400 over 3 results. The won times average (30 + 50) / 2 = 40, and
    // the highest tier comes from the lost run.
    const LevelBalance b = frontend::Summarise(
        3, 4, {Result(3, true, 30, 2, 100), Result(3, true, 50, 4, 300), Result(3, false, 12, 5, 0)});
    EXPECT_EQ(b.attempts, 4);
    EXPECT_EQ(b.wins, 2);
    EXPECT_EQ(b.unfinished, 1);
    EXPECT_FLOAT_EQ(b.WinRate(), 50);
    EXPECT_FLOAT_EQ(b.meanWonSeconds, 40);
    EXPECT_FLOAT_EQ(b.maxWonSeconds, 50);
    EXPECT_EQ(b.highestTier, 5);
    EXPECT_NEAR(b.meanCoins, 400.0f / 3, 1e-3f);
}

// With 20 attempts a row, each win is worth 5 points of win rate.
LevelBalance Row(int level, int wins, float mean, float max) {
    LevelBalance b;
    b.level = level;
    b.attempts = 20;
    b.wins = wins;
    b.meanWonSeconds = mean;
    b.maxWonSeconds = max;
    return b;
}

TEST(BalanceReport, GoalsAreMetOnlyByAGradualCurve) {
    BalanceReport good;
    good.seeds = 20;
    // The bot wins 100, 85 and 60 %, falling by 15 and then 25 points, while the idle player wins
    // nothing after level 1.
    good.bot = {Row(1, 20, 30, 35), Row(2, 17, 40, 50), Row(3, 12, 50, 66)};
    good.idle = {Row(1, 20, 30, 31), Row(2, 0, 0, 0), Row(3, 0, 0, 0)};
    for (const std::string& line : frontend::CheckTargets(good))
        EXPECT_EQ(line.rfind("met", 0), 0u) << line;

    struct Case {
        const char* fault;
        BalanceReport report;
    };
    // Each copy changes one number of the good report. The cliff lifts level 2 to 100 %, 40 points
    // above level 3; the easy end lifts level 3 to 90 %, above level 2's 85.
    BalanceReport cliff = good, idleWins = good, longLevel = good, easyEnd = good;
    cliff.bot[1].wins = 20;  // 100 % then 55 %: a drop of 45 points
    idleWins.idle[2].wins = 1;
    longLevel.bot[2].maxWonSeconds = 75;
    easyEnd.bot[2].wins = 18;
    for (const Case& c : {Case{"cliff", cliff}, Case{"idle wins", idleWins}, Case{"long level", longLevel},
                          Case{"easy last level", easyEnd}}) {
        int misses = 0;
        for (const std::string& line : frontend::CheckTargets(c.report))
            misses += line.rfind("MISS", 0) == 0;
        // Exactly one miss shows that the intended goal failed and that the change did not upset
        // another.
        EXPECT_EQ(misses, 1) << c.fault;
    }
}

TEST(BalanceReport, ThePageHoldsTheTableAndAChart) {
    BalanceReport r;
    r.seeds = 20;
    r.bot = {Row(1, 20, 30, 35), Row(2, 10, 45, 60)};
    r.idle = {Row(1, 20, 30, 31), Row(2, 0, 0, 0)};
    const std::string html = frontend::FormatHtml(r);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_NE(html.find("</svg>"), std::string::npos);
    EXPECT_NE(html.find("polyline"), std::string::npos);
    EXPECT_NE(html.find("attempts"), std::string::npos);
    // A bare "<=" in the page would be text written without escaping its "<", which HTML reserves
    // for tags.
    EXPECT_EQ(html.find("<="), std::string::npos);
}

TEST(BalanceReport, TheProgramPlaysEveryLevelAndSeedAndWritesThePage) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder;
    // clearing it first removes leftovers from an earlier process with the same id.
    const fs::path dir =
        fs::temp_directory_path() / ("turretgrid-balance-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Runs from the source folder, with paths quoted in case they hold spaces. The error stream is
    // redirected after the output, so both land in out.txt and a failed check can print them.
    const std::string cmd = "cd '" + std::string(TG_SOURCE_DIR) + "' && '" + std::string(TG_APP_BINARY) +
                            "' --balance --levels 2 --seeds 2 --jobs 2 --no-ads --html '" +
                            (dir / "b.html").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    // A failure here ends the test before the cleanup, so the folder and its output stay for
    // inspection.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir / "out.txt");
    std::stringstream out;
    out << in.rdbuf();
    const std::string text = out.str();
    EXPECT_NE(text.find("bot, 2 seeds"), std::string::npos) << text;
    EXPECT_NE(text.find("nobody plays, 2 seeds"), std::string::npos) << text;
    // Level 1 as the bot plays it: two attempts, both won, none unfinished.
    EXPECT_NE(text.find("    1        2     2     100"), std::string::npos) << text;
    EXPECT_TRUE(fs::exists(dir / "b.html"));
    fs::remove_all(dir);
}

}  // namespace
