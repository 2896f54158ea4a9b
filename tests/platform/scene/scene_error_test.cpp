// Bad data files: one error naming file, object and field, and nothing of the file left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/log.h"
#include "scene_test_components.h"

using namespace engine;

namespace {

// Feeds broken data to the scene loader and checks that a failure gives one error with its place
// and leaves no objects behind. The input comes from fixture files, generated JSON and random
// damage to a good level, and goes in through LoadSceneNow, LoadSceneAsync, LoadBuild or
// SceneLoader::Build. The helpers measure the effect from outside, by the recent log and the
// objects in scenes that are not hidden. Because the error count covers the whole recent log, a
// test must call Log::ClearRecent before the load it measures.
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

// One row of the table: the scene to load and the error it must give. File, object path and field
// are compared exactly; expected.file differs from scene when the fault lies in an asset the scene
// uses.
struct BadFile {
    const char* scene;
    LoadError expected;  // message: a part of it
};

// A row's position is also its build index in the test below. A component's field carries the type
// name in front, as in TestEverything.slots[1].count, while a key of the object record stands
// alone, as in parent or overrides[0].index. The object path is empty when the fault belongs to no
// object, as with malformed JSON.
const BadFile kBadFiles[] = {
    {"bad/malformed.json", {"bad/malformed.json", "", "", "malformed JSON"}},
    {"bad/binary.json", {"bad/binary.json", "", "", "malformed JSON"}},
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
    {"bad/self_prefab_user.json",
     {"bad/self_prefab.json", "Loop/Again", "prefab", "holds an instance of itself"}},
    {"bad/bad_data_user.json", {"bad/bad_data.json", "", "TestTurretData.damage", "expected a whole number"}},
    // A file that is no prefab is the fault of the file that names it.
    {"bad/two_roots_user.json",
     {"bad/two_roots_user.json", "User", "prefab",
      "'bad/two_roots.json' is not a prefab: it holds 2 top-level"}},
    {"bad/png_prefab_user.json",
     {"bad/png_prefab_user.json", "User", "prefab", "'sprites/dot.png' is not an asset made of data"}},
    {"bad/data_prefab_user.json",
     {"bad/data_prefab_user.json", "User", "prefab", "'data/turret_one.json' is a data asset, not a prefab"}},
    {"bad/scene_prefab_user.json",
     {"bad/scene_prefab_user.json", "User", "prefab", "'scenes/main.json' is a scene, not a prefab"}},
    // Naming itself from a field cannot build it inside itself.
    {"bad/two_roots_self.json",
     {"bad/two_roots_self.json", "A", "TestEverything.target", "'bad/two_roots_self.json' is not a prefab"}},
    // Numbers a float or an int cannot hold are errors, not infinity or a wrapped value.
    {"bad/float_beyond_range.json",
     {"bad/float_beyond_range.json", "Grid", "TestEverything.speed", "expected a finite number"}},
    {"bad/position_beyond_range.json",
     {"bad/position_beyond_range.json", "Far", "transform.position", "finite"}},
    {"bad/int_beyond_range.json",
     {"bad/int_beyond_range.json", "Grid", "TestEverything.count", "out of range"}},
    {"bad/override_index_beyond_range.json",
     {"bad/override_index_beyond_range.json", "Gun", "overrides[0].index", "expected a number from 0"}},
};

TEST_F(SceneTest, EachBadFileGivesOneErrorAndLeavesNothing) {
    // Loaded before SetBuildScenes replaces the list, since after that index 0 means the first bad
    // file. This scene stays loaded throughout and must be the only one left after each failure.
    Scene* main = LoadNow(0, false);
    std::vector<std::string> build;
    for (const BadFile& b : kBadFiles)
        build.push_back(b.scene);
    Scenes().SetBuildScenes(build);
    for (size_t i = 0; i < build.size(); ++i) {
        SCOPED_TRACE(build[i]);
        const size_t objectsBefore = SceneObjects(game->GetWorld());
        // Both records are emptied for each file; otherwise the error of the previous round would
        // be counted again.
        HookJournal().clear();
        Log::ClearRecent();
        LoadError err;
        EXPECT_EQ(Scenes().LoadSceneNow(static_cast<int>(i), true, err), nullptr);
        const LoadError& want = kBadFiles[i].expected;
        EXPECT_EQ(err.file, want.file);
        EXPECT_EQ(err.objectPath, want.objectPath);
        EXPECT_EQ(err.field, want.field);
        EXPECT_NE(err.message.find(want.message), std::string::npos) << err.message;
        // Holds whether char is signed or not: byte 0x80 is -128 when signed and fails the lower
        // bound, 128 when unsigned and fails the upper one. Line breaks are refused too.
        EXPECT_TRUE(std::all_of(err.message.begin(), err.message.end(), [](char c) {
            return c >= 0x20 && c < 0x7f;
        })) << err.message;  // raw bytes of a binary file are escaped
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_TRUE(Log::Contains(err.ToString(), LogLevel::Error));
        EXPECT_EQ(SceneObjects(game->GetWorld()), objectsBefore);
        // front() is evaluated only when the expectation fails, and then the journal has an entry
        // to show.
        EXPECT_TRUE(HookJournal().empty()) << HookJournal().front();
        EXPECT_EQ(Scenes().LoadedScenes(), std::vector<Scene*>{main});
    }
}

TEST_F(SceneTest, ErrorTextNamesFileObjectAndField) {
    LoadError err{"scenes/level_1.json", "Level/Grid", "Gun._speed", "expected a number"};
    EXPECT_EQ(err.ToString(),
              "scenes/level_1.json: object 'Level/Grid', field 'Gun._speed': expected a number");
    // An empty object path drops the whole "object" part from the text instead of printing empty
    // quotes.
    EXPECT_EQ((LoadError{"build.json", "", "scenes", "x"}).ToString(), "build.json: field 'scenes': x");
}

TEST_F(SceneTest, StartUpStopsBeforeAnyHookWhenABuildSceneIsBad) {
    std::string error;
    EXPECT_FALSE(LoadBuild(FixtureDir("bad_build"), error));
    EXPECT_EQ(error, "scenes/level.json: object 'Field', field 'TestProbe.value': expected a whole number");
    EXPECT_TRUE(HookJournal().empty());
    ASSERT_EQ(Scenes().LoadedSceneCount(), 1);
    EXPECT_EQ(Scenes().GetSceneAt(0)->Name(), "Untitled");

    // The same string is passed again; the exact comparison below also shows that the second
    // failure replaces the first text and does not append to it.
    EXPECT_FALSE(LoadBuild(FixtureDir("no_such_folder"), error));
    EXPECT_EQ(error, "build.json: cannot open file");
}

// Scene paths in build.json follow the rule of every other path, and only regular files of a sane size
// are read: a device or an endless file would otherwise be read until memory runs out.
TEST_F(SceneTest, BuildScenesMustBeRegularFilesInsideTheAssetsFolder) {
    const std::filesystem::path top =
        std::filesystem::temp_directory_path() / ("tg-build-" + std::to_string(::getpid()));
    // The assets folder sits one level below top so that "../outside.json" names a file that does
    // exist. The refusal must then come from the path rule, not from a missing file.
    const std::filesystem::path assets = top / "assets";
    std::filesystem::remove_all(top);
    // A folder whose name ends in .json, so that the name alone does not give it away.
    std::filesystem::create_directories(assets / "scenes" / "folder.json");
    std::ofstream(assets / "scenes" / "main.json") << "{ \"objects\": [{ \"name\": \"Main\" }] }";
    std::ofstream(top / "outside.json") << "{ \"objects\": [{ \"name\": \"Out\" }] }";
    // The link itself lies inside the assets folder, so its path obeys the path rule; only a look
    // at what it leads to shows a device.
    std::filesystem::create_symlink("/dev/null", assets / "scenes" / "device.json");
    std::ofstream(assets / "scenes" / "huge.json") << "{}";
    // One byte over the limit is the smallest size that must be refused. resize_file fills the
    // file with zeros, so the test need not write that much itself.
    std::filesystem::resize_file(assets / "scenes" / "huge.json", SceneLoader::kMaxFileBytes + 1);
    const std::string outside = (top / "outside.json").string();
    // The first three paths break the path rule and are reported on build.json; the other three
    // are proper paths to unsuitable files and are reported under their own name. In
    // "scenes/../../outside.json" the first ".." only returns to the assets folder, the second one
    // leaves it.
    const struct {
        std::string second;
        std::string error;
    } cases[] = {
        {"../outside.json", "build.json: field 'scenes[1]': bad asset path '../outside.json'"},
        {"scenes/../../outside.json",
         "build.json: field 'scenes[1]': bad asset path 'scenes/../../outside.json'"},
        {outside, "build.json: field 'scenes[1]': bad asset path '" + outside + "'"},
        {"scenes/folder.json", "scenes/folder.json: not a regular file"},
        {"scenes/device.json", "scenes/device.json: not a regular file"},
        {"scenes/huge.json", "scenes/huge.json: larger than 64 MB"},
    };
    for (const auto& c : cases) {
        std::ofstream(assets / "build.json")
            << "{ \"scenes\": [\"scenes/main.json\", \"" + c.second + "\"] }";
        std::string error;
        EXPECT_FALSE(LoadBuild(assets.string(), error)) << c.second;
        EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
    std::filesystem::remove_all(top);
}

// A chain of parents deeper than any scene needs is an error found in one pass, in whichever order the
// records come; a chain at the limit loads.
TEST_F(SceneTest, DeepParentChainsAreAnErrorNotAStackOverflow) {
    // depth counts parent links, so a case has depth + 1 objects: 100000 gives o0 to o100000, with
    // o0 as the only root.
    struct Case {
        int depth;
        bool childFirst;
        bool loads;
    };
    for (const Case c :
         {Case{100000, false, false}, Case{100000, true, false}, Case{SceneLoader::kMaxDepth, true, true}}) {
        Json objects = Json::array();
        for (int i = 0; i <= c.depth; ++i) {
            Json r = {{"id", "o" + std::to_string(i)}, {"name", "N"}};
            if (i > 0) r["parent"] = "o" + std::to_string(i - 1);
            objects.push_back(r);
        }
        // Reversed, each record names a parent that comes later in the list, so a depth cannot
        // simply be carried over from records already seen.
        if (c.childFirst) std::reverse(objects.begin(), objects.end());
        // Build is called directly here, not through the scene manager, so the test opens and
        // closes the deferred section itself, whether the build succeeds or not.
        game->GetWorld().BeginDeferred();
        std::vector<SceneObject*> roots;
        LoadError err;
        // "deep.json" is only the name errors are reported under; the JSON is passed in memory and
        // no such file is read.
        const bool ok = SceneLoader::Build(Json{{"objects", objects}}, "deep.json",
                                           {.scene = Scenes().GetActiveScene()}, roots, err);
        game->GetWorld().EndDeferred();
        EXPECT_EQ(ok, c.loads) << c.depth;
        if (!c.loads) {
            EXPECT_EQ(err.file, "deep.json");
            EXPECT_EQ(err.field, "parent");
            EXPECT_EQ(err.message, "objects nest deeper than 1000 levels");
        }
        // The chain that loads is put into the active scene, so it is destroyed here and a frame
        // is run before the next case.
        for (SceneObject* r : roots)
            engine::Destroy(r);
        Frame();
    }
}

TEST_F(SceneTest, FailedQueuedLoadReportsOnItsOperation) {
    LoadNow(0, false);
    Scenes().SetBuildScenes({"scenes/main.json", "bad/dangling_reference.json"});
    // There is no LoadError to pass in here: the load runs during the next Frame, and its outcome
    // is read from the operation.
    auto op = Scenes().LoadSceneAsync(1);
    Frame();
    // isDone is set for a failed load as well, so a caller has to look at scene or error to tell
    // the outcome.
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->scene, nullptr);
    EXPECT_NE(op->error.find("bad/dangling_reference.json: object 'Wall'"), std::string::npos);
    EXPECT_EQ(Scenes().LoadedSceneCount(), 1);
}

// Returns the whole file as a string. A file that cannot be opened gives an empty string and no
// error, which is why the caller asserts that the text is not empty.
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
    // Cuts the text at every ninth byte, starting with an empty file and never reaching the full
    // length: 100 bytes would give 12 cases, of 0, 9, 18 and so on up to 99 bytes.
    for (size_t n = 0; n < good.size(); n += 9)
        cases.push_back(good.substr(0, n));
    // The fixed seed repeats the same damage on each run of a build, so a case number in a failure
    // message can be looked up again.
    std::mt19937 rng(1234);
    // Mostly characters that JSON syntax, numbers, references or the words true, false and null
    // are made of, so a replaced byte often hits the structure of the file.
    const std::string alphabet = "{}[]\",:#@/~0123456789.-etrufalsn x";
    for (int i = 0; i < 400; ++i) {
        std::string s = good;
        const int edits = 1 + static_cast<int>(rng() % 3);
        // The empty check matters because an erase can remove the last bytes, and the modulo by
        // s.size() below would then divide by zero.
        for (int k = 0; k < edits && !s.empty(); ++k) {
            const size_t at = rng() % s.size();
            switch (rng() % 3) {
                case 0:
                    s[at] = alphabet[rng() % alphabet.size()];
                    break;
                case 1:
                    // Removes 1 to 8 bytes; erase stops at the end of the string when fewer are
                    // left.
                    s.erase(at, 1 + rng() % 8);
                    break;
                default:
                    // Repeats a piece of 1 to 12 bytes from the text itself, which can double
                    // keys, brackets or commas. substr returns a copy, so inserting into the same
                    // string is well defined.
                    s.insert(at, s.substr(rng() % s.size(), 1 + rng() % 12));
                    break;
            }
        }
        cases.push_back(std::move(s));
    }
    const auto path = (std::filesystem::path(TG_BINARY_DIR) / "scene_fuzz_case.json").string();
    // The scratch file is listed by its full path, set directly on the manager; the same kind of
    // path in build.json is refused by LoadBuild.
    Scenes().SetBuildScenes({"scenes/main.json", path});
    int loadedWhole = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each case overwrites the same file, so build index 1 stays valid and only the content
        // changes.
        std::ofstream(path, std::ios::trunc) << cases[i];
        const size_t objectsBefore = SceneObjects(game->GetWorld());
        Log::ClearRecent();
        LoadError err;
        Scene* s = Scenes().LoadSceneNow(1, true, err);
        if (s == nullptr) {
            // These are ASSERTs so that the first bad case ends the test: anything it left behind
            // would upset the counts of the cases after it.
            ASSERT_FALSE(err.Empty()) << "case " << i;
            ASSERT_EQ(ErrorLines(), 1) << "case " << i;
            ASSERT_EQ(SceneObjects(game->GetWorld()), objectsBefore)
                << "case " << i << ": " << err.ToString();
            ASSERT_EQ(Scenes().LoadedSceneCount(), 1) << "case " << i;
            continue;
        }
        ++loadedWhole;
        // A scene that loaded is unloaded, and a frame run to carry that out, before the next
        // case; the check for exactly one loaded scene relies on it.
        auto op = Scenes().UnloadSceneAsync(s);
        Frame();
        ASSERT_TRUE(op->error.empty()) << "case " << i;
    }
    EXPECT_GT(loadedWhole, 0);  // some mutations (inside strings, say) still make a good level
}

}  // namespace
