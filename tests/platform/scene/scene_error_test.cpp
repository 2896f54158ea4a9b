// Bad data files: one error naming file, object and field, and nothing of the file left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/storage/log.h"
#include "scene_test_components.h"

using namespace engine;

namespace {

int ErrorLines() {
    int n = 0;
    for (const auto& e : Log::Recent())
        n += e.level == LogLevel::Error ? 1 : 0;
    return n;
}

// Objects of the scenes, not counting asset templates (a failed load may still have loaded a good prefab).
size_t SceneObjects(World& world) {
    size_t n = 0;
    for (SceneObject* o : world.AllObjects())
        n += o->GetScene()->IsHidden() ? 0 : 1;
    return n;
}

struct BadFile {
    const char* scene;
    LoadError expected;  // message: a part of it
};

const BadFile kBadFiles[] = {
    {"bad/malformed.json", {"bad/malformed.json", "", "", "malformed JSON"}},
    {"bad/unknown_component.json",
     {"bad/unknown_component.json", "Root/Child", "components[0].type",
      "unknown component type 'NoSuchThing'"}},
    {"bad/unknown_field.json", {"bad/unknown_field.json", "Root/Probe", "TestProbe.valeu", "unknown field"}},
    {"bad/mistyped_field.json",
     {"bad/mistyped_field.json", "Grid", "TestEverything.slots[1].count", "expected a whole number"}},
    {"bad/bad_enum.json",
     {"bad/bad_enum.json", "Grid", "TestEverything.kind", "expected one of Small, Medium, Large"}},
    {"bad/dangling_reference.json",
     {"bad/dangling_reference.json", "Wall", "TestProbe.sibling",
      "dangling reference: no object or component"}},
    {"bad/wrong_reference_type.json",
     {"bad/wrong_reference_type.json", "Grid", "TestEverything.probe", "is not a"}},
    {"bad/missing_asset.json",
     {"bad/missing_asset.json", "Grid", "TestEverything.data", "missing asset 'data/nothing.json'"}},
    {"bad/missing_prefab.json",
     {"bad/missing_prefab.json", "Level/Gun", "prefab", "missing asset 'prefabs/nothing.json'"}},
    // An asset's own fault is reported where it is.
    {"bad/broken_asset_user.json",
     {"bad/broken_prefab.json", "Broken", "TestProbe.value", "expected a whole number"}},
    {"bad/dangling_parent.json",
     {"bad/dangling_parent.json", "Orphan", "parent", "no object with id 'ghost'"}},
    {"bad/bad_transform.json",
     {"bad/bad_transform.json", "Bent", "transform.position", "expected [x, y, z]"}},
    {"bad/no_such_file.json", {"bad/no_such_file.json", "", "", "cannot open file"}},
    {"bad/self_prefab_user.json", {"bad/self_prefab.json", "Loop/Again", "prefab", "holds an instance of itself"}},
    {"bad/bad_data_user.json", {"bad/bad_data.json", "", "TestTurretData.damage", "expected a whole number"}},
    {"bad/two_roots_user.json", {"bad/two_roots.json", "", "objects", "one root object, this one has 2"}},
};

TEST_F(SceneTest, EachBadFileGivesOneErrorAndLeavesNothing) {
    Scene* main = LoadNow(0, false);
    std::vector<std::string> build;
    for (const BadFile& b : kBadFiles)
        build.push_back(b.scene);
    Scenes().SetBuildScenes(build);
    for (size_t i = 0; i < build.size(); ++i) {
        SCOPED_TRACE(build[i]);
        const size_t objectsBefore = SceneObjects(game->GetWorld());
        HookJournal().clear();
        Log::ClearRecent();
        LoadError err;
        EXPECT_EQ(Scenes().LoadSceneNow(static_cast<int>(i), true, err), nullptr);
        const LoadError& want = kBadFiles[i].expected;
        EXPECT_EQ(err.file, want.file);
        EXPECT_EQ(err.objectPath, want.objectPath);
        EXPECT_EQ(err.field, want.field);
        EXPECT_NE(err.message.find(want.message), std::string::npos) << err.message;
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_TRUE(Log::Contains(err.ToString(), LogLevel::Error));
        EXPECT_EQ(SceneObjects(game->GetWorld()), objectsBefore);
        EXPECT_TRUE(HookJournal().empty()) << HookJournal().front();
        EXPECT_EQ(Scenes().LoadedScenes(), std::vector<Scene*>{main});
    }
}

TEST_F(SceneTest, ErrorTextNamesFileObjectAndField) {
    LoadError err{"scenes/level_1.json", "Level/Grid", "Gun._speed", "expected a number"};
    EXPECT_EQ(err.ToString(),
              "scenes/level_1.json: object 'Level/Grid', field 'Gun._speed': expected a number");
    EXPECT_EQ((LoadError{"build.json", "", "scenes", "x"}).ToString(), "build.json: field 'scenes': x");
}

TEST_F(SceneTest, StartUpStopsBeforeAnyHookWhenABuildSceneIsBad) {
    std::string error;
    EXPECT_FALSE(LoadBuild(FixtureDir("bad_build"), error));
    EXPECT_EQ(error, "scenes/level.json: object 'Field', field 'TestProbe.value': expected a whole number");
    EXPECT_TRUE(HookJournal().empty());
    ASSERT_EQ(Scenes().LoadedSceneCount(), 1);
    EXPECT_EQ(Scenes().GetSceneAt(0)->Name(), "Untitled");

    EXPECT_FALSE(LoadBuild(FixtureDir("no_such_folder"), error));
    EXPECT_EQ(error, "build.json: cannot open file");
}

TEST_F(SceneTest, FailedQueuedLoadReportsOnItsOperation) {
    LoadNow(0, false);
    Scenes().SetBuildScenes({"scenes/main.json", "bad/dangling_reference.json"});
    auto op = Scenes().LoadSceneAsync(1);
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->scene, nullptr);
    EXPECT_NE(op->error.find("bad/dangling_reference.json: object 'Wall'"), std::string::npos);
    EXPECT_EQ(Scenes().LoadedSceneCount(), 1);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Truncated and mutated copies of a good level: each loads whole or fails whole, and never crashes.
TEST_F(SceneTest, TruncatedAndMutatedFilesLoadWholeOrNotAtAll) {
    LoadNow(0, false);
    const std::string good = ReadText(FixtureDir("assets") + "/scenes/level_1.json");
    ASSERT_FALSE(good.empty());
    std::vector<std::string> cases;
    for (size_t n = 0; n < good.size(); n += 9)
        cases.push_back(good.substr(0, n));
    std::mt19937 rng(1234);
    const std::string alphabet = "{}[]\",:#@/~0123456789.-etrufalsn x";
    for (int i = 0; i < 400; ++i) {
        std::string s = good;
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < edits && !s.empty(); ++k) {
            const size_t at = rng() % s.size();
            switch (rng() % 3) {
                case 0:
                    s[at] = alphabet[rng() % alphabet.size()];
                    break;
                case 1:
                    s.erase(at, 1 + rng() % 8);
                    break;
                default:
                    s.insert(at, s.substr(rng() % s.size(), 1 + rng() % 12));
                    break;
            }
        }
        cases.push_back(std::move(s));
    }
    const auto path = (std::filesystem::path(TG_BINARY_DIR) / "scene_fuzz_case.json").string();
    Scenes().SetBuildScenes({"scenes/main.json", path});
    int loadedWhole = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        std::ofstream(path, std::ios::trunc) << cases[i];
        const size_t objectsBefore = SceneObjects(game->GetWorld());
        Log::ClearRecent();
        LoadError err;
        Scene* s = Scenes().LoadSceneNow(1, true, err);
        if (s == nullptr) {
            ASSERT_FALSE(err.Empty()) << "case " << i;
            ASSERT_EQ(ErrorLines(), 1) << "case " << i;
            ASSERT_EQ(SceneObjects(game->GetWorld()), objectsBefore)
                << "case " << i << ": " << err.ToString();
            ASSERT_EQ(Scenes().LoadedSceneCount(), 1) << "case " << i;
            continue;
        }
        ++loadedWhole;
        auto op = Scenes().UnloadSceneAsync(s);
        Frame();
        ASSERT_TRUE(op->error.empty()) << "case " << i;
    }
    EXPECT_GT(loadedWhole, 0);  // some mutations (inside strings, say) still make a good level
}

}  // namespace
