#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine.h"
#include "platform/storage/log.h"
#include "platform/storage/storage.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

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
    std::string FileText() const {
        std::ifstream in(dir / Storage::kFileName);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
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
        const fs::path aside = dir / (std::string(Storage::kFileName) + ".unreadable");
        ASSERT_TRUE(fs::exists(aside)) << garbage;
        std::ifstream in(aside);
        std::stringstream kept;
        kept << in.rdbuf();
        EXPECT_EQ(kept.str(), garbage);
        EXPECT_EQ(Log::Recent().size(), 1u);
        EXPECT_EQ(Log::Recent()[0].level, LogLevel::Error);
    }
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

TEST_F(StorageTest, ChangesAreFlushedAtTheEndOfTheFrame) {
    EngineConfig config;
    config.saveDir = dir.string();
    config.logToStderr = false;
    Engine game(config);
    game.GetStorage().SetInt("Coins", 9);
    EXPECT_FALSE(fs::exists(dir / Storage::kFileName));
    game.Tick(1.0f / 60.0f);
    EXPECT_EQ(FileText(), "{\"Coins\":9}");
}

}  // namespace
