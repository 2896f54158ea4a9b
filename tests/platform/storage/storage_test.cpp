#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine.h"
#include "platform/storage/log.h"
#include "platform/storage/storage.h"
#include "platform/storage/store_file.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Lines of the log ring at `level` whose text contains `part`.
int LinesWith(const std::string& part, LogLevel level) {
    int n = 0;
    for (const LogEntry& e : Log::Recent()) n += e.level == level && e.text.find(part) != std::string::npos ? 1 : 0;
    return n;
}

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tg-storage-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        Log::Configure("", false);
        Log::ClearRecent();
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    static std::string Text(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string FileText() const { return Text(dir / Storage::kFileName); }
    fs::path Aside(int n) const { return dir / (std::string(Storage::kFileName) + ".unreadable." + std::to_string(n)); }
    void WriteStore(const std::string& text) const {
        fs::create_directories(dir);
        std::ofstream(dir / Storage::kFileName, std::ios::binary) << text;
    }
    fs::path dir;
};

TEST_F(StorageTest, ValuesSurviveReopeningTheStore) {
    {
        Storage s(dir.string());
        s.SetInt("Playtime", 540);
        s.SetFloat("Volume", 0.5f);
        s.SetString("Data", "{\"a\":1}");
        s.SaveNow();
        s.SetInt("AH_GA_Level", 3);  // flushed by the destructor (exit)
    }
    Storage again(dir.string());
    EXPECT_EQ(again.GetInt("Playtime"), 540);
    EXPECT_FLOAT_EQ(again.GetFloat("Volume"), 0.5f);
    EXPECT_EQ(again.GetString("Data"), "{\"a\":1}");
    EXPECT_EQ(again.GetInt("AH_GA_Level"), 3);
    EXPECT_EQ(again.GetInt("Missing", 7), 7);
    EXPECT_EQ(again.GetString("Playtime", "x"), "x");  // wrong kind reads as the fallback
    again.DeleteKey("Playtime");
    EXPECT_FALSE(again.HasKey("Playtime"));
}

// New keys take their entries from a small stock made with the store and then from the heap: more keys than
// the stock, of every kind, short and long, after deletes and a reset, are all written and read back as set,
// and the file holds those and nothing else.
TEST_F(StorageTest, ManyNewKeysOfEveryLengthAreKeptAndWritten) {
    std::map<std::string, int> expected;
    {
        Storage s(dir.string());
        s.SetInt("doomed", 1);
        s.DeleteAll();
        for (int i = 0; i < 40; ++i) {
            const std::string key = (i % 3 == 0 ? std::string(50, 'k') : std::string("key")) + std::to_string(i);
            s.SetInt(key, i * 7);
            expected[key] = i * 7;
            if (i % 10 == 9) s.SaveNow();
        }
        s.SetString("text", "a value");
        s.SetFloat("half", 0.5f);
        s.DeleteKey("key1");
        expected.erase("key1");
        s.SetInt("key1", -1);  // back again after its delete
        expected["key1"] = -1;
    }
    Storage again(dir.string());
    for (const auto& [key, value] : expected)
        EXPECT_EQ(again.GetInt(key), value) << key;
    EXPECT_EQ(again.GetString("text"), "a value");
    EXPECT_FLOAT_EQ(again.GetFloat("half"), 0.5f);
    EXPECT_FALSE(again.HasKey("doomed"));
    const nlohmann::json file = nlohmann::json::parse(FileText());
    EXPECT_EQ(file.size(), expected.size() + 2);
    for (const auto& [key, value] : expected)
        EXPECT_EQ(file.value(key, 0), value) << key;
}

TEST_F(StorageTest, OnlyChangedValuesCauseAWrite) {
    Storage s(dir.string());
    s.SetInt("a", 1);
    s.SaveNow();
    s.SetInt("a", 1);
    s.SaveNow();
    EXPECT_EQ(s.WriteCount(), 1);
    EXPECT_FALSE(fs::exists(dir / (std::string(Storage::kFileName) + ".tmp")));
}

TEST_F(StorageTest, UnreadableFileIsMovedAsideNotOverwritten) {
    for (const std::string& garbage : {std::string("{\"Data\": \"trunc"), std::string("\x01\x02 not json"),
                                      std::string("[1,2,3]")}) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / Storage::kFileName) << garbage;
        Log::ClearRecent();
        Storage s(dir.string());
        EXPECT_FALSE(s.HasKey("Data"));
        ASSERT_TRUE(fs::exists(Aside(1))) << garbage;
        EXPECT_EQ(Text(Aside(1)), garbage);
        EXPECT_EQ(Log::Recent().size(), 1u);
        EXPECT_EQ(Log::Recent()[0].level, LogLevel::Error);
    }
}

TEST_F(StorageTest, EveryCorruptionKeepsItsOwnCopyUpToTheCap) {
    const int corruptions = store_file::kMaxAsideCopies + 2;
    for (int i = 1; i <= corruptions; ++i) {
        WriteStore("broken " + std::to_string(i));
        Storage s(dir.string());
        s.SetInt("Level", i);
    }
    // The oldest two gave way; every later copy holds what its corruption left.
    EXPECT_FALSE(fs::exists(Aside(1)));
    EXPECT_FALSE(fs::exists(Aside(2)));
    for (int i = 3; i <= corruptions; ++i) EXPECT_EQ(Text(Aside(i)), "broken " + std::to_string(i));
    EXPECT_FALSE(fs::exists(Aside(corruptions + 1)));
}

// A store.json that is no regular file, or is far larger than anything the game writes, counts as
// unreadable: it is moved aside without being read, and the start neither hangs nor runs out of memory.
TEST_F(StorageTest, OnlyRegularFilesWithinTheCapAreRead) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const std::string huge = "{\"Data\":\"" + std::string(store_file::kMaxBytes, 'x') + "\"}";
    const Case cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"directory", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
        {"too large", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << huge; }},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path store = dir / Storage::kFileName;
        c.make(store);
        Log::ClearRecent();
        auto opened = std::async(std::launch::async, [&] { return Storage(dir.string()).HasKey("Data"); });
        if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << c.name << ": opening the store hangs";
            const int fd = ::open(store.c_str(), O_WRONLY | O_NONBLOCK);  // a writer releases the blocked reader
            if (fd >= 0) ::close(fd);
        }
        EXPECT_FALSE(opened.get()) << c.name;
        EXPECT_TRUE(fs::exists(fs::symlink_status(Aside(1)))) << c.name;
        EXPECT_TRUE(LinesWith("is unreadable", LogLevel::Error) == 1) << c.name;
    }
}

TEST_F(StorageTest, ValuesItCannotReadAreKeptAndWrittenBackUnchanged) {
    WriteStore(
        "{\"Data\":{\"Game\":[1,2]},\"Flag\":true,\"Huge\":18446744073709551615,\"Wide\":-3000000000,"
        "\"Far\":1e300,\"Level\":3}");
    {
        Storage s(dir.string());
        EXPECT_EQ(s.GetInt("Level"), 3);
        EXPECT_EQ(s.GetInt("Huge", 7), 7);  // never cut to -1
        EXPECT_EQ(s.GetInt("Wide", 7), 7);
        EXPECT_EQ(s.GetFloat("Far", 7.0f), 7.0f);
        EXPECT_TRUE(s.HasKey("Data"));
        EXPECT_FALSE(s.IsString("Data"));
        EXPECT_EQ(s.GetAsJson("Data"), "{\"Game\":[1,2]}");
        EXPECT_EQ(s.GetAsJson("Level"), "3");
        EXPECT_EQ(LinesWith("kept as it is", LogLevel::Warning), 5);
        s.SetInt("Level", 4);
    }
    const auto written = nlohmann::json::parse(FileText());
    EXPECT_EQ(written, nlohmann::json::parse("{\"Data\":{\"Game\":[1,2]},\"Flag\":true,"
                                             "\"Huge\":18446744073709551615,\"Wide\":-3000000000,"
                                             "\"Far\":1e300,\"Level\":4}"));
}

// The directory's path is as long as the system allows for store.json and its temporary file, so the
// move aside (a longer name) fails whoever runs the test, root included.
TEST_F(StorageTest, AFileThatCannotBeMovedAsideIsNeverOverwritten) {
    fs::path deep = dir;
    const std::size_t target = 4078;  // + "/store.json.tmp" stays below PATH_MAX; + ".unreadable" does not
    while (target - deep.string().size() > 201) deep /= std::string(200, 'd');
    deep /= std::string(target - deep.string().size() - 1, 'd');
    ASSERT_EQ(deep.string().size(), target);
    fs::create_directories(deep);
    const fs::path store = deep / Storage::kFileName;
    std::ofstream(store) << "{\"Data\": \"trunc";
    {
        Storage s(deep.string());
        EXPECT_TRUE(s.InMemoryOnly());
        s.SetInt("Level", 2);
        s.SaveNow();
        EXPECT_EQ(s.GetInt("Level"), 2);
    }
    EXPECT_EQ(Text(store), "{\"Data\": \"trunc");
    EXPECT_EQ(LinesWith("cannot be moved aside", LogLevel::Error), 1);
    EXPECT_EQ(LinesWith("moved to", LogLevel::Error), 0);
}

TEST_F(StorageTest, ReadOnlyDirectoryKeepsTheGameRunningInMemory) {
    fs::create_directories(dir);
    fs::path saveDir = dir;
    if (::geteuid() == 0) {
        // Root writes through permissions; a file where the directory should be fails the same way.
        saveDir = dir / "not-a-directory";
        std::ofstream(saveDir) << "x";
    } else {
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    }
    Storage s(saveDir.string());
    s.SetInt("Level", 2);
    s.SaveNow();
    s.SaveNow();
    EXPECT_FALSE(s.LastWriteSucceeded());
    EXPECT_EQ(s.GetInt("Level"), 2);
    EXPECT_EQ(Log::Recent().size(), 1u);  // reported once, not every frame
}

// Saves hand snapshots to the writer thread; a burst of them may be written as fewer files, but the file
// always ends with the newest values and never a mix.
TEST_F(StorageTest, ABurstOfSavesEndsWithTheNewestValuesOnDisk) {
    Storage s(dir.string());
    for (int i = 1; i <= 200; ++i) {
        s.SetInt("Playtime", i);
        s.SetString("Data", "{\"a\":" + std::to_string(i) + "}");
        s.SaveNow();
    }
    s.WaitForWrites();
    EXPECT_GE(s.WriteCount(), 1);
    EXPECT_LE(s.WriteCount(), 200);
    EXPECT_EQ(FileText(), "{\"Data\":\"{\\\"a\\\":200}\",\"Playtime\":200}");
    EXPECT_FALSE(fs::exists(dir / (std::string(Storage::kFileName) + ".tmp")));
}

TEST_F(StorageTest, ChangesAreFlushedAtTheEndOfTheFrame) {
    EngineConfig config;
    config.saveDir = dir.string();
    config.logToStderr = false;
    Engine game(config);
    game.GetStorage().SetInt("Coins", 9);
    EXPECT_FALSE(fs::exists(dir / Storage::kFileName));
    game.Tick(1.0f / 60.0f);
    // The frame only hands the snapshot over; the writer thread puts it on disk.
    game.GetStorage().WaitForWrites();
    EXPECT_EQ(FileText(), "{\"Coins\":9}");
}

}  // namespace
