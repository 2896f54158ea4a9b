// The real executable killed with SIGKILL at random moments while the bot plays, again and again in one save
// folder: after every kill the store still parses, the player's record reads, level and coins never went
// back, and nothing was set aside as unreadable. Real time is the point here (a kill lands wherever the run
// happens to be), so the moments are drawn from the length of one uncut run on this machine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Progress {
    int level = 1;
    int coins = 0;
};

class CrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A RAM disk when there is one: the game fsyncs every save, and a kill tests the process dying, not
        // the disk.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        dir = base / ("turretgrid-crash-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    pid_t Start(int seed) const {
        const std::string save = (dir / "save").string();
        const std::string seedText = std::to_string(seed);
        const std::string out = (dir / "out.txt").string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
            ::execl(TG_APP_BINARY, TG_APP_BINARY, "--headless", "--autoplay", "--levels", "6", "--seed",
                    seedText.c_str(), "--save-dir", save.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }
    static int Wait(pid_t pid) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return status;
    }

    // Waits until the save folder has seen `writes` writes or the time is up; true when the writes came. A
    // kill right after lands inside a save, where a store that is not written atomically would tear.
    bool WaitForWrites(int writes, Clock::duration limit) const {
        const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (fd < 0) return false;
        fs::create_directories(dir / "save");
        ::inotify_add_watch(fd, (dir / "save").c_str(), IN_MODIFY);
        const Clock::time_point end = Clock::now() + limit;
        int seen = 0;
        char buffer[4096];
        while (seen < writes && Clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (::poll(&p, 1, static_cast<int>(std::max<long long>(left, 1))) <= 0) continue;
            for (ssize_t n = ::read(fd, buffer, sizeof buffer); n > 0;) {
                for (ssize_t at = 0; at < n && seen < writes;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                    if (std::string(e->len > 0 ? e->name : "").rfind("store.json", 0) == 0) ++seen;
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
                break;
            }
        }
        ::close(fd);
        return seen >= writes;
    }

    // The stored progress; a test failure when the store or the record cannot be read, or when anything was
    // set aside.
    Progress Read(const std::string& when) const {
        Progress p;
        const fs::path store = dir / "save" / "store.json";
        if (!fs::exists(store)) return p;  // killed before the first save
        std::ifstream in(store);
        std::stringstream text;
        text << in.rdbuf();
        const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
        EXPECT_TRUE(doc.is_object()) << when << ": store.json does not parse: " << text.str();
        if (!doc.is_object()) return p;
        for (const auto& [key, value] : doc.items())
            EXPECT_EQ(key.rfind("Data.corrupt", 0), std::string::npos) << when << ": a record was set aside";
        for (const auto& entry : fs::directory_iterator(dir / "save"))
            EXPECT_EQ(entry.path().filename().string().find(".unreadable"), std::string::npos)
                << when << ": " << entry.path().filename() << " appeared";
        if (!doc.contains("Data")) return p;
        const auto record = nlohmann::json::parse(doc["Data"].get<std::string>(), nullptr, false);
        EXPECT_TRUE(record.is_object()) << when << ": the record does not parse";
        if (!record.is_object()) return p;
        p.level = record["Game"]["Level"]["Value"].get<int>();
        p.coins = record["Game"]["Coins"]["Value"].get<int>();
        return p;
    }

    fs::path dir;
};

TEST_F(CrashTest, KilledAtThirtyRandomMomentsTheGameNeverLosesProgress) {
    // One uncut run: it must finish, and its length (build type and machine decide it) bounds the moments.
    const Clock::time_point begin = Clock::now();
    const int status = Wait(Start(1));
    const auto full = Clock::now() - begin;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an uncut run failed";
    const Progress finished = Read("after the uncut run");
    EXPECT_GT(finished.level, 1) << "six levels of play win at least one";
    fs::remove_all(dir / "save");

    // New moments every run; the seed is in every message, to replay a failure.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // A sanitizer build plays many times slower; its kills stay in the first seconds of a run (start-up and
    // the first saves) so the suite stays quick. Where the process is when it dies does not depend on speed.
    const auto window = std::min<Clock::duration>(full, std::chrono::milliseconds(2500));
    std::uniform_int_distribution<long long> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(window).count());
    Progress last;
    for (int kill = 1; kill <= 30; ++kill) {
        const std::string when =
            "kill " + std::to_string(kill) + " (random seed " + std::to_string(seed) + ")";
        const pid_t pid = Start(kill);
        ASSERT_GT(pid, 0);
        // Every other kill lands in the middle of one of the first saves; the rest anywhere.
        if (kill % 2 == 0) {
            WaitForWrites(std::uniform_int_distribution<int>(1, 4)(random), window);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        }
        ::kill(pid, SIGKILL);
        Wait(pid);
        const Progress now = Read(when);
        EXPECT_GE(now.level, last.level) << when;
        EXPECT_GE(now.coins, last.coins) << when;
        last = now;
        if (HasFailure()) return;
    }
}

}  // namespace
