/*
 * Drives the save system through engine frames and judges it by what lands in the store under
 * "Data". A change is written at once when no cooldown runs; changes during a cooldown set
 * needSave and go out together when it ends, unless SLS::Save writes them earlier. SLS and the
 * component in the scene share one record. Text that cannot be read is moved to a numbered
 * "Data.corrupt" entry before the game starts from defaults, and the file-based tests repeat that
 * with a store read from disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "persistence/save_load_system.h"
#include "platform/object/scene_object.h"
#include "platform/storage/log.h"
#include "platform/storage/storage.h"
#include "support/engine_fixture.h"

using engine::Storage;

namespace {

constexpr const char* kDefaultRecord =
    "{\"Game\":{\"Level\":{\"Value\":1},\"Coins\":{\"Value\":0}},\"Settings\":{\"SoundEnabled\":{\"Value\":true},"
    "\"VibrationEnabled\":{\"Value\":true}}}";

class SaveSystemTest : public EngineTest {
protected:
    // Stored data has to be in place before this call: tests read Data() right after it, without
    // running a frame.
    SaveLoadSystem* Make(float saveDelay) {
        auto* s = engine::SceneObject::Create("SaveLoadSystem")->AddComponent<SaveLoadSystem>();
        s->saveDelay = saveDelay;
        return s;
    }
    // Counts every write of the record since the last call, a rewrite of the same text included: the store
    // is given a marker each time, which only a write replaces.
    static constexpr const char* kNotWritten = "(not written since)";
    int writes = 0;
    std::string last;
    // Sees at most one write per call, since two saves in a row leave just the later text. Call it
    // after each step that may save. The record is kept in last because the marker then replaces
    // it in the store.
    void Observe() {
        const std::string now = Storage::Get().GetString("Data");
        if (!now.empty() && now != kNotWritten) {
            ++writes;
            last = now;
        }
        Storage::Get().SetString("Data", kNotWritten);
    }
};

TEST_F(SaveSystemTest, FreshStartHasTheDefaultRecordAndWritesNothing) {
    auto* s = Make(2);
    Frames(5);
    EXPECT_FALSE(Storage::Get().HasKey("Data"));
    EXPECT_EQ(s->Data()->ToJson(), kDefaultRecord);
    EXPECT_EQ(SLS::Data(), s->Data());
}

TEST_F(SaveSystemTest, ChangesDuringACooldownAreWrittenTogetherAtItsEnd) {
    auto* s = Make(2);
    Frame();
    // The 2 s cooldown runs from this write. The next changes come at 30/60 = 0.5 s and 72/60 =
    // 1.2 s, both inside it, and the frames after them reach 122/60 = 2.03 s.
    SLS::Data()->Game.Coins.SetValue(10);  // written at once, cooldown starts
    Observe();
    EXPECT_EQ(writes, 1);
    Frames(30, 1.0f / 60.0f);  // 0.5 s
    SLS::Data()->Game.Coins.SetValue(20);
    Frames(42, 1.0f / 60.0f);  // 1.2 s
    SLS::Data()->Game.Level.SetValue(2);
    Observe();
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(s->needSave);
    Frames(50, 1.0f / 60.0f);  // past 2 s
    Observe();
    // The second write holds the whole record with its latest values, so one write carries both
    // the coins and the level.
    EXPECT_EQ(writes, 2);
    EXPECT_NE(last.find("\"Coins\":{\"Value\":20}"), std::string::npos);
    EXPECT_NE(last.find("\"Level\":{\"Value\":2}"), std::string::npos);
    Frames(150, 1.0f / 60.0f);  // the new cooldown ends without a write
    Observe();
    EXPECT_EQ(writes, 2);
}

TEST_F(SaveSystemTest, SlsSaveDuringACooldownWritesAtOnceAndClearsThePendingFlag) {
    auto* s = Make(2);
    Frame();
    SLS::Data()->Game.Coins.SetValue(1);
    Frames(10);
    // The change to 1 opened a cooldown, so this one can only raise the flag; Save must not wait
    // for the rest of the 2 s.
    SLS::Data()->Game.Coins.SetValue(2);
    EXPECT_TRUE(s->needSave);
    SLS::Save();
    EXPECT_FALSE(s->needSave);
    EXPECT_NE(Storage::Get().GetString("Data").find("\"Coins\":{\"Value\":2}"), std::string::npos);
}

TEST_F(SaveSystemTest, ZeroDelayWritesEveryChange) {
    Make(0);
    Frame();
    for (int coins = 1; coins <= 3; ++coins) {
        SLS::Data()->Game.Coins.SetValue(coins);
        // Observed before the frame runs, so each write has to happen inside SetValue.
        Observe();
        Frame();
    }
    EXPECT_EQ(writes, 3);
}

TEST_F(SaveSystemTest, StoredRecordLoadsWithoutWritingBack) {
    Storage::Get().SetString("Data", "{\"Game\":{\"Level\":{\"Value\":7},\"Coins\":{\"Value\":30}}}");
    auto* s = Make(2);
    EXPECT_EQ(s->Data()->Game.Level.Value(), 7);
    EXPECT_EQ(s->Data()->Game.Coins.Value(), 30);
    EXPECT_TRUE(s->Data()->Settings.SoundEnabled.Value());
    // The text has no Settings, so a save made by loading would add them and break this
    // comparison.
    EXPECT_EQ(Storage::Get().GetString("Data"), "{\"Game\":{\"Level\":{\"Value\":7},\"Coins\":{\"Value\":30}}}");
    // Loading must not count as a change, which would start a cooldown.
    EXPECT_EQ(s->delay, 0.0f);
}

TEST_F(SaveSystemTest, UnreadableRecordIsKeptAsideAndTheGameStartsFresh) {
    Storage::Get().SetString("Data", "{\"Game\":{\"Level\":");
    auto* s = Make(2);
    EXPECT_EQ(s->Data()->ToJson(), kDefaultRecord);
    EXPECT_EQ(Storage::Get().GetString("Data.corrupt.1"), "{\"Game\":{\"Level\":");
    EXPECT_FALSE(Storage::Get().HasKey("Data"));  // a second start does not copy it again
    int errors = 0;
    for (const auto& e : engine::Log::Recent()) errors += e.level == engine::LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 1);
}

TEST_F(SaveSystemTest, EveryUnreadableRecordKeepsItsOwnCopyAndTheNewestSurvive) {
    // Two more than the limit, so the two oldest copies must give way. Slot 1 ends with "broken
    // 3", and the highest slot holds the newest text.
    const int corruptions = SaveLoadSystem::MaxCorruptCopies + 2;
    for (int i = 1; i <= corruptions; ++i) {
        Storage::Get().SetString("Data", "broken " + std::to_string(i));
        engine::Destroy(&Make(2)->GetSceneObject());
    }
    for (int n = 1; n <= SaveLoadSystem::MaxCorruptCopies; ++n) {
        EXPECT_EQ(Storage::Get().GetString("Data.corrupt." + std::to_string(n)), "broken " + std::to_string(n + 2));
    }
    EXPECT_FALSE(Storage::Get().HasKey("Data.corrupt." + std::to_string(SaveLoadSystem::MaxCorruptCopies + 1)));
}

// A "Data" entry of another JSON kind comes from a file the game did not write; it is kept aside like any
// unreadable record instead of being overwritten by the next save.
class SaveSystemFileTest : public SaveSystemTest {
protected:
    // The process id keeps test processes running side by side out of each other's directory, and
    // the removal clears what an earlier process with the same id left.
    void ConfigureEngine(engine::EngineConfig& config) override {
        dir = std::filesystem::temp_directory_path() / ("tg-save-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        config.saveDir = dir.string();
    }
    void TearDown() override {
        SaveSystemTest::TearDown();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(SaveSystemFileTest, DataOfAnotherKindIsKeptAside) {
    for (const std::string stored : {"5", "{\"Game\":{\"Level\":{\"Value\":4}}}", "[1,2]", "true", "null"}) {
        // The old engine goes before the file is planted and a new one is built after it, so the
        // entry is read from disk as at a real start.
        game.reset();
        // The value goes in without quotes, so "Data" is a number, object, array, bool or null.
        // Even the object that looks like a valid record is refused, because the record is stored
        // as a string.
        std::ofstream(dir / Storage::kFileName) << "{\"Data\":" + stored + "}";
        engine::EngineConfig config;
        config.logToStderr = false;
        config.saveDir = dir.string();
        game = std::make_unique<engine::Engine>(config);
        engine::Log::ClearRecent();
        auto* s = Make(0);
        EXPECT_EQ(s->Data()->Game.Level.Value(), 1) << stored;
        EXPECT_EQ(Storage::Get().GetString("Data.corrupt.1"), stored);
        s->Data()->Game.Level.SetValue(2);  // the next save keeps the copy
        Frame();
        EXPECT_EQ(Storage::Get().GetString("Data.corrupt.1"), stored);
        EXPECT_TRUE(engine::Log::Contains("Stored record under \"Data\" is unreadable; kept under \"Data.corrupt.1\", "
                                          "starting anew",
                                          engine::LogLevel::Error))
            << stored;
        game.reset();
        // Without this the next kind would find the earlier copy in slot 1 and be kept in another
        // slot.
        std::filesystem::remove(dir / Storage::kFileName);
    }
}

}  // namespace
