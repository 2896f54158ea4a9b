// Start-up of the real executable, as a player's phone or a test script pays it: from just before the process
// is spawned to the moment the first level scene has played a frame (`--stop-at-level` prints a line then),
// and the whole of `--help` and `--version`. Each case is 20 runs, one spawn each; read the medians. The exit
// after the mark (the save's last durable write) is not part of the figure.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Child {
    pid_t pid = -1;
    int out = -1;  // read end of the child's stdout
};

// Spawns the executable with its stdout on a pipe and stderr thrown away.
bool Spawn(const std::vector<std::string>& args, Child& child) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    child.out = pipeFds[0];
    return rc == 0;
}

// Reads the child's stdout until `text` has arrived (true) or the stream ends.
bool WaitForText(int fd, const std::string& text) {
    std::string seen;
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, static_cast<size_t>(n));
        if (seen.find(text) != std::string::npos) return true;
    }
    return false;
}

int Reap(Child& child) {
    char drain[256];
    while (read(child.out, drain, sizeof drain) > 0) {
    }
    close(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One run per iteration, timed from the spawn until `mark` appears on stdout (empty: until the process ends).
void TimeRuns(benchmark::State& state, const std::vector<std::string>& args, const std::string& mark,
              const fs::path& saveDir, bool freshSave) {
    for (auto _ : state) {
        if (freshSave) fs::remove_all(saveDir);
        Child child;
        const auto start = Clock::now();
        if (!Spawn(args, child)) {
            state.SkipWithError("cannot spawn the executable");
            return;
        }
        const bool marked = mark.empty() || WaitForText(child.out, mark);
        const auto end = Clock::now();
        const int code = Reap(child);
        const auto stop = mark.empty() ? Clock::now() : end;
        if (!marked || code != 0) {
            state.SkipWithError(
                ("the run ended without its mark, exit code " + std::to_string(code)).c_str());
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    }
}

// TURRETGRID_BINARY times another build of the executable (an older one, to compare), with its own data
// folder in TURRETGRID_ASSETS when the data changed between the two.
std::string FromEnvironment(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : otherwise;
}

std::string Binary() {
    return FromEnvironment("TURRETGRID_BINARY", TG_APP_BINARY);
}

fs::path SaveDir(const char* name) {
    return fs::temp_directory_path() / ("turretgrid-startup-" + std::to_string(getpid()) + "-" + name);
}

std::vector<std::string> ToFirstLevel(const fs::path& saveDir) {
    return {Binary(),
            "--headless",
            "--stop-at-level",
            "--assets",
            FromEnvironment("TURRETGRID_ASSETS", TG_SOURCE_DIR "/assets"),
            "--save-dir",
            saveDir.string()};
}

// A first start: no save yet, so the store, the log and the analytics file are all made new.
void BM_FirstLevelFrameFirstStart(benchmark::State& state) {
    const fs::path dir = SaveDir("first");
    TimeRuns(state, ToFirstLevel(dir), "Level frame", dir, true);
    fs::remove_all(dir);
}

// A returning player: the save of the run before is read back.
void BM_FirstLevelFrameKeptSave(benchmark::State& state) {
    const fs::path dir = SaveDir("kept");
    fs::remove_all(dir);
    Child warm;
    if (Spawn(ToFirstLevel(dir), warm)) Reap(warm);
    TimeRuns(state, ToFirstLevel(dir), "Level frame", dir, false);
    fs::remove_all(dir);
}

void BM_Help(benchmark::State& state) {
    TimeRuns(state, {Binary(), "--help"}, "", {}, false);
}

void BM_Version(benchmark::State& state) {
    TimeRuns(state, {Binary(), "--version"}, "", {}, false);
}

void Runs(benchmark::internal::Benchmark* b) {
    b->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(20)
        ->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_FirstLevelFrameFirstStart)->Apply(Runs);
BENCHMARK(BM_FirstLevelFrameKeptSave)->Apply(Runs);
BENCHMARK(BM_Help)->Apply(Runs);
BENCHMARK(BM_Version)->Apply(Runs);

BENCHMARK_MAIN();
