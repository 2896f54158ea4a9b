/*
 * Measures the game's balance by running the program many times as child processes and summing up
 * what they print. RunBalanceReport lists one Run for each level, seed and kind of player; RunAll
 * starts them in parallel and reads each finished child's result from its output file.
 * SummariseKind turns the results into one row per level, from which the table, the goals and the
 * HTML page are made. A run is known throughout by its index in the list, so that list must not be
 * reordered once RunAll has begun.
 */
#include "balance_report.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include <fmt/format.h>

namespace frontend {

namespace fs = std::filesystem;

namespace {

// Each run has its own folder, used both for its save and for its captured output.
struct Run {
    int level = 0;
    int seed = 0;
    bool idle = false;
    fs::path dir;
};

// The first entry doubles as the program path for execv. Each child plays a single level.
std::vector<std::string> RunArguments(const BalanceOptions& o, const Run& r) {
    std::vector<std::string> args = {o.executable,
                                     "--headless",
                                     "--autoplay",
                                     "--levels",
                                     "1",
                                     "--level",
                                     std::to_string(r.level),
                                     "--seed",
                                     std::to_string(r.seed),
                                     "--save-dir",
                                     r.dir.string(),
                                     "--assets",
                                     o.assets};
    if (r.idle) args.emplace_back("--idle");
    if (o.noAds) args.emplace_back("--no-ads");
    return args;
}

// Starts one run with its stdout in `out.txt` and its stderr in `err.txt` of its folder; -1 on failure.
pid_t Start(const BalanceOptions& o, const Run& r) {
    fs::create_directories(r.dir);
    // The strings are prepared before the fork, so the child has little to do besides opening
    // files and calling execv. argv only points into args, which therefore has to outlive it.
    const std::vector<std::string> args = RunArguments(o, r);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the list by this null.
    argv.push_back(nullptr);
    const std::string out = (r.dir / "out.txt").string(), err = (r.dir / "err.txt").string();
    const pid_t pid = fork();
    // Taken by the parent with the child's id, and also on failure with -1; the lines after it run
    // in the child.
    if (pid != 0) return pid;
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit, unlike exit, does not flush the output buffers copied from the parent, whose text
    // would otherwise be written twice.
    if (outFd < 0 || errFd < 0) _exit(127);
    dup2(outFd, STDOUT_FILENO);
    dup2(errFd, STDERR_FILENO);
    execv(argv[0], argv.data());
    // Reached only when execv fails. The output file then has no level line, so the run counts as
    // unfinished.
    _exit(127);
}

// The first line that parses wins and other output is skipped. If the file cannot be opened the
// loop does not run and the result is empty.
std::optional<LevelResult> ReadResult(const Run& r) {
    std::ifstream in(r.dir / "out.txt");
    for (std::string line; std::getline(in, line);) {
        if (auto result = ParseLevelLine(line)) return result;
    }
    return std::nullopt;
}

// Runs everything, at most `jobs` at a time; false when a run could not be started at all.
bool RunAll(const BalanceOptions& o, std::vector<Run>& runs, std::map<size_t, LevelResult>& results) {
    // Child process id to index in runs, needed because children end in any order.
    std::map<pid_t, size_t> running;
    size_t next = 0;
    bool ok = true;
    while (next < runs.size() || !running.empty()) {
        // A jobs value below 1 still allows one run. After a failed start ok stays false: nothing
        // more is started, but the children already running are waited for and counted.
        while (ok && next < runs.size() && static_cast<int>(running.size()) < std::max(1, o.jobs)) {
            const pid_t pid = Start(o, runs[next]);
            if (pid < 0) {
                std::cerr << "turretgrid: cannot start a balance run: " << std::strerror(errno) << "\n";
                ok = false;
                break;
            }
            running[pid] = next++;
        }
        // Needed after a failed start: runs are left in the list, so the outer condition alone
        // would not end the loop.
        if (running.empty()) break;
        int status = 0;
        const pid_t done = waitpid(-1, &status, 0);
        if (done < 0) break;
        auto it = running.find(done);
        // waitpid with -1 reports any child of this process, including one that was not started
        // here.
        if (it == running.end()) continue;
        // The exit status is not consulted. A run without a level line gets no entry, which is how
        // it later shows up as unfinished.
        if (auto result = ReadResult(runs[it->second])) results[it->second] = *result;
        running.erase(it);
    }
    return ok;
}

// Counts the planned runs, so one that could not be started is included and ends up as unfinished.
// A level without runs of this kind gets no row, and a kind that was switched off gives an empty
// list. Rows come out in ascending level order, which CheckTargets relies on.
std::vector<LevelBalance> SummariseKind(const std::vector<Run>& runs,
                                        const std::map<size_t, LevelResult>& results, bool idle, int levels) {
    std::vector<LevelBalance> out;
    for (int level = 1; level <= levels; ++level) {
        int started = 0;
        std::vector<LevelResult> finished;
        for (size_t i = 0; i < runs.size(); ++i) {
            if (runs[i].level != level || runs[i].idle != idle) continue;
            ++started;
            if (auto it = results.find(i); it != results.end()) finished.push_back(it->second);
        }
        if (started > 0) out.push_back(Summarise(level, started, finished));
    }
    return out;
}

// The widths in the heading and in the rows have to be changed together to stay aligned. Times
// show a dash when there was no win, as 0.0 would look like a measurement.
std::string TableOf(const char* title, const std::vector<LevelBalance>& rows) {
    std::string s =
        fmt::format("{}\n{:>5} {:>8} {:>5} {:>7} {:>8} {:>8} {:>5} {:>7} {:>10}\n", title, "level",
                    "attempts", "wins", "win %", "mean s", "max s", "tier", "coins", "unfinished");
    for (const LevelBalance& b : rows) {
        const std::string mean = b.wins > 0 ? fmt::format("{:.1f}", b.meanWonSeconds) : "-";
        const std::string max = b.wins > 0 ? fmt::format("{:.1f}", b.maxWonSeconds) : "-";
        s +=
            fmt::format("{:>5} {:>8} {:>5} {:>7.0f} {:>8} {:>8} {:>5} {:>7.0f} {:>10}\n", b.level, b.attempts,
                        b.wins, b.WinRate(), mean, max, b.highestTier, b.meanCoins, b.unfinished);
    }
    return s;
}

}  // namespace

int DefaultJobs() {
    // hardware_concurrency may return 0 when the number is unknown.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// The link gives the full path of the running program. argv0 may be a bare name, which execv would
// not look up in PATH, so it is just the fallback.
std::string SelfExecutable(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : self.string();
}

// Reads the format written by AutoplayBot::Describe. "level 1 scene 1 won 41.3 s tier 3 coins 100"
// gives level 1, scene 1, won, 41.3, tier 3 and 100 coins. The fixed words are compared as well,
// so that other output is not taken for a result.
std::optional<LevelResult> ParseLevelLine(const std::string& line) {
    std::istringstream in(line);
    std::string word, outcome, unitS, tierW, coinsW, sceneW;
    LevelResult r;
    if (!(in >> word >> r.level >> sceneW >> r.scene >> outcome >> r.seconds >> unitS >> tierW >>
          r.highestTier >> coinsW >> r.coins))
        return std::nullopt;
    if (word != "level" || sceneW != "scene" || unitS != "s" || tierW != "tier" || coinsW != "coins")
        return std::nullopt;
    if (outcome != "won" && outcome != "lost") return std::nullopt;
    r.won = outcome == "won";
    return r;
}

// runs is the planned number and results holds the finished attempts, so the difference is what
// never reported. Coins and highest tier take in lost attempts too, while the times cover wins
// only: with 20 runs, 18 finished and 9 won, coins are averaged over 18 and seconds over 9.
LevelBalance Summarise(int level, int runs, const std::vector<LevelResult>& results) {
    LevelBalance b;
    b.level = level;
    b.attempts = runs;
    b.unfinished = runs - static_cast<int>(results.size());
    double wonSeconds = 0, coins = 0;
    for (const LevelResult& r : results) {
        b.highestTier = std::max(b.highestTier, r.highestTier);
        coins += r.coins;
        if (!r.won) continue;
        ++b.wins;
        wonSeconds += r.seconds;
        b.maxWonSeconds = std::max(b.maxWonSeconds, r.seconds);
    }
    if (b.wins > 0) b.meanWonSeconds = static_cast<float>(wonSeconds / b.wins);
    if (!results.empty()) b.meanCoins = static_cast<float>(coins / static_cast<double>(results.size()));
    return b;
}

std::string FormatTable(const BalanceReport& report) {
    std::string s;
    if (!report.bot.empty()) s += TableOf(fmt::format("bot, {} seeds", report.seeds).c_str(), report.bot);
    if (!report.idle.empty()) {
        if (!s.empty()) s += "\n";
        s += TableOf(fmt::format("nobody plays, {} seeds", report.seeds).c_str(), report.idle);
    }
    return s;
}

// Gives one line per goal. Goals for a kind of player without rows are left out, not reported as
// missed.
std::vector<std::string> CheckTargets(const BalanceReport& report) {
    std::vector<std::string> lines;
    auto line = [&](bool met, const std::string& what) {
        lines.push_back(fmt::format("{} {}", met ? "met " : "MISS", what));
    };
    if (!report.idle.empty()) {
        // Level 1 is exempt; a single idle win on a later level fails the goal.
        bool lost = true;
        for (const LevelBalance& b : report.idle)
            lost &= b.level < 2 || b.wins == 0;
        line(lost, "nobody-plays loses every level from level 2 on");
    }
    if (report.bot.empty()) return lines;
    // The limits are written as shares of 20 in whole numbers so that they work for any seed
    // count. With 10 seeds level 1 needs 10 wins, as 9 * 20 = 180 is below 190, and the last level
    // needs 4 to 7.
    const int seeds = std::max(1, report.seeds);
    const LevelBalance& first = report.bot.front();
    const LevelBalance& last = report.bot.back();
    if (first.level == 1)
        line(first.wins * 20 >= 19 * seeds,
             fmt::format("bot wins level 1 on {} of {}", first.wins, first.attempts));
    line(last.wins * 20 >= 8 * seeds && last.wins * 20 <= 14 * seeds,
         fmt::format("bot wins level {} on {} of {} (8-14 of 20 wanted)", last.level, last.wins,
                     last.attempts));
    float worstDrop = 0;
    bool lengths = true;
    for (size_t i = 0; i < report.bot.size(); ++i) {
        // Starts at 0, so a rise does not count. Win rates of 90, 60 and 65 give a worst drop of
        // 30, which misses the goal of 25.
        if (i > 0) worstDrop = std::max(worstDrop, report.bot[i - 1].WinRate() - report.bot[i].WinRate());
        const LevelBalance& b = report.bot[i];
        // The lower limit applies to the mean and the upper one to the longest win, so one quick
        // win may pass but one win over 70 s may not. Levels without a win are skipped.
        if (b.wins > 0) lengths &= b.meanWonSeconds >= 25 && b.maxWonSeconds <= 70;
    }
    line(worstDrop <= 25,
         fmt::format("no level's win rate more than 25 points below the previous (worst {:.0f})", worstDrop));
    line(lengths, "won levels last 25-70 s");
    return lines;
}

int RunBalanceReport(const BalanceOptions& o) {
    fs::path work = o.workDir.empty()
                        ? fs::temp_directory_path() / fmt::format("turretgrid-balance-{}", getpid())
                        : fs::path(o.workDir);
    std::error_code ec;
    // Clears output of an earlier run, which could otherwise be read as a result of this one. A
    // folder given as workDir is removed with everything in it.
    fs::remove_all(work, ec);
    std::vector<Run> runs;
    for (int level = 1; level <= o.levels; ++level) {
        for (int seed = 1; seed <= o.seeds; ++seed) {
            for (bool idle : {false, true}) {
                if ((idle && !o.idleRuns) || (!idle && !o.botRuns)) continue;
                // Names such as "bot-3-7" differ for every combination, so runs going on at the
                // same time do not share a save.
                runs.push_back(
                    {level, seed, idle, work / fmt::format("{}-{}-{}", idle ? "idle" : "bot", level, seed)});
            }
        }
    }
    std::map<size_t, LevelResult> results;
    // A failed start does not end the report: it is still written from the runs that finished, and
    // the return value at the end is 1.
    const bool started = RunAll(o, runs, results);
    BalanceReport report;
    report.seeds = o.seeds;
    report.bot = SummariseKind(runs, results, false, o.levels);
    report.idle = SummariseKind(runs, results, true, o.levels);
    std::cout << FormatTable(report) << "\n";
    for (const std::string& line : CheckTargets(report))
        std::cout << line << "\n";
    // Only the temporary folder goes; one named by the caller is kept with the output of each run.
    // The results are already in memory by now.
    if (o.workDir.empty()) fs::remove_all(work, ec);
    std::ofstream html(o.htmlPath);
    html << FormatHtml(report);
    // Checked after writing, so it covers a file that did not open as well as a write that failed.
    if (!html) {
        std::cerr << "turretgrid: cannot write " << o.htmlPath << "\n";
        return 1;
    }
    std::cout << "wrote " << o.htmlPath << "\n";
    return started ? 0 : 1;
}

}  // namespace frontend
