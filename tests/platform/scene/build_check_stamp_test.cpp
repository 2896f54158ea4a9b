// The start-up check's stamp: a build that passed is not built and thrown away again while nothing changed,
// and any change to the data (a file edited, added or removed) brings the full check and its message back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/build_check_stamp.h"
#include "platform/scene/scene_manager.h"
#include "scene_test_components.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// The fixture build copied to a folder of its own, with a save folder, so files can change under it.
class BuildCheckStampTest : public SceneTest {
protected:
    void ConfigureEngine(EngineConfig& config) override {
        top = fs::temp_directory_path() / ("tg-stamp-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(top);
        fs::create_directories(top);
        fs::copy(FixtureDir("assets"), top / "assets", fs::copy_options::recursive);
        SceneTest::ConfigureEngine(config);
        config.assetsDir = Assets();
        config.saveDir = (top / "save").string();
    }
    void TearDown() override {
        SceneTest::TearDown();
        fs::remove_all(top);
    }
    std::string Assets() const { return (top / "assets").string(); }
    std::string Save() const { return (top / "save").string(); }
    static constexpr const char* kBrokenLevel =
        R"({ "objects": [{ "name": "Broken", "components": [{ "type": "NoSuchType" }] }] })";
    fs::path top;
};

TEST_F(BuildCheckStampTest, TheKeyFollowsEveryFileOfTheData) {
    const std::string key = BuildCheckStamp::KeyOf(Assets());
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(BuildCheckStamp::KeyOf(Assets()), key) << "nothing changed";
    EXPECT_NE(key.find("scenes/level_1.json "), std::string::npos) << key;

    std::ofstream(top / "assets" / "scenes" / "level_2.json", std::ios::app) << " ";
    const std::string grown = BuildCheckStamp::KeyOf(Assets());
    EXPECT_NE(grown, key) << "a file edited";
    std::ofstream(top / "assets" / "new.json") << "{}";
    const std::string added = BuildCheckStamp::KeyOf(Assets());
    EXPECT_NE(added, grown) << "a file added";
    fs::remove(top / "assets" / "new.json");
    EXPECT_EQ(BuildCheckStamp::KeyOf(Assets()), grown) << "the same files again";
    EXPECT_TRUE(BuildCheckStamp::KeyOf((top / "no_such_folder").string()).empty());
}

TEST_F(BuildCheckStampTest, AStampMatchesOnlyItsOwnKey) {
    const std::string key = BuildCheckStamp::KeyOf(Assets());
    EXPECT_FALSE(BuildCheckStamp::Matches(Save(), key)) << "no stamp yet";
    BuildCheckStamp::Write(Save(), key);
    EXPECT_TRUE(BuildCheckStamp::Matches(Save(), key));
    EXPECT_FALSE(BuildCheckStamp::Matches(Save(), key + "x"));
    EXPECT_FALSE(BuildCheckStamp::Matches(Save(), ""));
    EXPECT_FALSE(BuildCheckStamp::Matches("", key)) << "no save folder: always check";
    std::ofstream(fs::path(Save()) / BuildCheckStamp::kFileName) << key.substr(0, key.size() / 2);
    EXPECT_FALSE(BuildCheckStamp::Matches(Save(), key)) << "half a stamp";
}

TEST_F(BuildCheckStampTest, APassedBuildIsStampedAndAChangedLevelIsCheckedAgain) {
    std::string error;
    ASSERT_TRUE(LoadBuild(Assets(), error)) << error;
    EXPECT_TRUE(BuildCheckStamp::Matches(Save(), BuildCheckStamp::KeyOf(Assets())));

    std::ofstream(top / "assets" / "scenes" / "level_1.json") << kBrokenLevel;
    EXPECT_FALSE(LoadBuild(Assets(), error));
    EXPECT_EQ(error,
              "scenes/level_1.json: object 'Broken', field 'components[0].type': unknown component type "
              "'NoSuchType'");
    EXPECT_FALSE(BuildCheckStamp::Matches(Save(), BuildCheckStamp::KeyOf(Assets())))
        << "a failed check stamps nothing";
}

// What the stamp saves: with the data exactly as stamped, the level scenes are not built at all (a level
// broken behind the stamp's back, same size and time, goes unnoticed until it is played).
TEST_F(BuildCheckStampTest, AMatchingStampSkipsTheLevelScenes) {
    const fs::path level = top / "assets" / "scenes" / "level_1.json";
    const auto size = fs::file_size(level);
    std::string error;
    ASSERT_TRUE(LoadBuild(Assets(), error)) << error;
    const auto time = fs::last_write_time(level);
    std::string text = kBrokenLevel;
    ASSERT_LE(text.size(), size);
    text.resize(size, ' ');
    std::ofstream(level, std::ios::trunc) << text;
    fs::last_write_time(level, time);
    EXPECT_TRUE(LoadBuild(Assets(), error)) << error;
}

}  // namespace
