// The analytics file: one JSON object per line, exactly as a JSON writer puts the event's four fields,
// text that is not UTF-8 written with replacement characters, and a folder that goes missing reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/object/time.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/storage/log.h"

using engine::sdk::AnalyticsSdk;
using engine::sdk::ProgressionStatus;
namespace fs = std::filesystem;

namespace {

// Runs an engine whose save folder is a temporary directory, sends events to the analytics SDK and
// reads the file back from disk. The tests read while the engine is still running, so an event has
// to reach the file by the time the call that adds it returns. Events are also kept in memory, and
// the last test compares the two when writing fails. SetUp creates the engine before a test
// touches the SDK, and TearDown destroys it before the folder is removed.
class AnalyticsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run side by side out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("tg_analytics_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The file is appended to, so lines left by an earlier run would be counted as this
        // test's. Removing a folder that does not exist is no error.
        fs::remove_all(dir);
        engine::EngineConfig config;
        config.logToStderr = false;
        config.saveDir = dir.string();
        // Recent log entries outlive an engine, so an error from an earlier test could otherwise
        // satisfy the Contains check.
        engine::Log::ClearRecent();
        game = std::make_unique<engine::Engine>(config);
    }
    void TearDown() override {
        game.reset();
        fs::remove_all(dir);
    }
    std::vector<std::string> Lines() const {
        // If the file cannot be opened, the first getline fails and the result is an empty list.
        std::ifstream in(dir / "analytics.jsonl");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    static std::string AsJsonWriterPutsIt(const std::string& kind, const std::string& status,
                                          const std::string& name, float time) {
        // The library sorts an object's keys, so the line reads kind, name, status, time, whatever
        // the order here.
        return nlohmann::json{{"time", time}, {"kind", kind}, {"status", status}, {"name", name}}.dump();
    }

    fs::path dir;
    std::unique_ptr<engine::Engine> game;
};

TEST_F(AnalyticsFileTest, EachEventIsOneLineAsAJsonWriterPutsIt) {
    AnalyticsSdk& sdk = AnalyticsSdk::Get();
    sdk.AddProgressionEvent(ProgressionStatus::Start, "Level_1");
    game->Run(90, 1.0f / 60.0f);
    // 90 frames of 1/60 second come to about 1.5 seconds. The clock is read instead of writing
    // 1.5, because repeated float addition need not land exactly there and the digits are compared
    // as text.
    const float later = game->GetTime().time;
    sdk.AddDesignEvent("a design event with a rather long name, \"quoted\"");
    sdk.AddProgressionEvent(ProgressionStatus::Complete, "Level_1");
    // The first event was added before any frame ran, so its time is 0. A design event has no
    // status and writes an empty one, so every line has the same four fields.
    const std::vector<std::string> expected = {
        AsJsonWriterPutsIt("progression", "start", "Level_1", 0.0f),
        AsJsonWriterPutsIt("design", "", "a design event with a rather long name, \"quoted\"", later),
        AsJsonWriterPutsIt("progression", "complete", "Level_1", later)};
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(sdk.Events().size(), 3u);
}

TEST_F(AnalyticsFileTest, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
    // The byte 0xFF never occurs in UTF-8, and the JSON library's default dump throws on such
    // text.
    AnalyticsSdk::Get().AddDesignEvent(std::string("bad \xff byte"));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // EF BF BD is the replacement character U+FFFD in UTF-8: one bad byte becomes one character,
    // and the text around it stays.
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "bad \xEF\xBF\xBD byte");
}

TEST_F(AnalyticsFileTest, AMissingFolderIsReportedAndTheEventKeptThenWrittenOnceItIsBack) {
    AnalyticsSdk& sdk = AnalyticsSdk::Get();
    sdk.AddDesignEvent("first");
    // On POSIX systems a file that is still open can be written after its name is gone, so this
    // failure is noticed only if the path itself is looked at again.
    fs::remove_all(dir);
    sdk.AddDesignEvent("lost");
    fs::create_directories(dir);
    sdk.AddDesignEvent("second");
    EXPECT_EQ(sdk.Events().size(), 3u) << "kept in memory whatever the file does";
    EXPECT_TRUE(engine::Log::Contains("Cannot append to " + (dir / "analytics.jsonl").string(),
                                      engine::LogLevel::Error));
    const auto lines = Lines();
    // "first" went with the old folder and "lost" is not written later, which leaves the single
    // line for "second".
    ASSERT_EQ(lines.size(), 1u) << "the new folder's file holds what came after";
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "second");
}

}  // namespace
