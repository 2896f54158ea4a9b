// The start-up check of a level builds prefab instances nothing points at as empty stand-ins instead of
// copies: it must find exactly what a real load of the same level finds, good or bad.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/scene_manager.h"
#include "scene_test_components.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

class SceneCheckTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        top = fs::temp_directory_path() / ("tg-check-" + std::to_string(::getpid()));
        fs::remove_all(top);
        // This also makes top itself, which the copies below need: fs::copy creates its target
        // folder but not the parents of it.
        fs::create_directories(top / "scenes");
        for (const char* folder : {"data", "prefabs", "sprites"})
            fs::copy(FixtureDir("assets") + "/" + folder, top / folder, fs::copy_options::recursive);
        std::ofstream(top / "prefabs" / "panel.json") << R"({ "objects": [{ "name": "Panel",
            "transform": { "type": "RectTransform", "sizeDelta": [10, 10] } }] })";
        std::ofstream(top / "scenes" / "main.json") << R"({ "objects": [{ "name": "Main" }] })";
        // The order here sets the build index: main.json is 0 and level.json is 1, the number the
        // test passes to LoadSceneNow.
        std::ofstream(top / "build.json") << R"({ "scenes": ["scenes/main.json", "scenes/level.json"] })";
    }
    void TearDown() override {
        // The base fixture goes down first, while the folder its build was loaded from still
        // exists.
        SceneTest::TearDown();
        fs::remove_all(top);
    }
    fs::path top;
};

TEST_F(SceneCheckTest, TheCheckFindsWhatARealLoadFinds) {
    const struct {
        const char* what;
        const char* objects;  // the level's "objects" list
        // Compared as a prefix, so an entry may stop after the field name and leave the wording
        // open, as the anchorMin case does.
        const char* error;    // empty: the level is good
    } cases[] = {
        {"plain instances", R"([{ "prefab": "@prefabs/turret.json", "name": "A", "tag": "Enemy",
            "transform": { "position": [1, 2, 3] } }, { "prefab": "prefabs/turret.json" }])",
         ""},
        {"a bad position",
         R"([{ "prefab": "prefabs/turret.json", "transform": { "position": [0, "x", 0] } }])",
         "scenes/level.json: object 'Turret', field 'transform.position': expected [x, y, z] of finite "
         "numbers"},
        {"a bad layer", R"([{ "prefab": "prefabs/turret.json", "name": "T", "layer": 40 }])",
         "scenes/level.json: object 'T', field 'layer': expected a layer number 0..31"},
        {"a missing prefab", R"([{ "name": "Gone", "prefab": "prefabs/none.json" }])",
         "scenes/level.json: object 'Gone', field 'prefab': missing asset 'prefabs/none.json'"},
        {"components on an instance", R"([{ "prefab": "prefabs/turret.json", "components": [] }])",
         "scenes/level.json: object 'Turret', field 'components': add components in the prefab, or use "
         "overrides"},
        {"a prefab's transform type kept", R"([{ "prefab": "prefabs/panel.json",
            "transform": { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5] } }])",
         ""},
        {"a prefab's transform field checked", R"([{ "prefab": "prefabs/panel.json",
            "transform": { "anchorMin": "middle" } }])",
         "scenes/level.json: object 'Panel', field 'transform.anchorMin'"},
        {"a reference into an instance", R"([{ "id": "t", "prefab": "prefabs/turret.json" },
            { "name": "Aim", "components": [{ "type": "TestGun", "fields": { "muzzle": "#t/Barrel/Tip" } }] }])",
         ""},
        {"a reference to a child an instance lacks", R"([{ "id": "t", "prefab": "prefabs/turret.json" },
            { "name": "Aim", "components": [{ "type": "TestGun", "fields": { "muzzle": "#t/Nose" } }] }])",
         "scenes/level.json: object 'Aim', field 'TestGun.muzzle': dangling reference: nothing at #t/Nose"},
        {"a child under an instance", R"([{ "id": "t", "prefab": "prefabs/turret.json" },
            { "name": "Flag", "parent": "t/Barrel" }])",
         ""},
        {"an override", R"([{ "prefab": "prefabs/turret.json", "overrides": [{ "path": "Barrel",
            "component": "TestProbe", "fields": { "value": "high" } }] }])",
         "scenes/level.json: object 'Turret', field 'TestProbe.value'"},
    };
    for (const auto& c : cases) {
        // The stream is a temporary, closed at the end of this statement, so the whole level is on
        // disk before LoadBuild reads it.
        std::ofstream(top / "scenes" / "level.json") << R"({ "objects": )" << c.objects << "}";
        std::string checked;
        // LoadBuild has to run before LoadSceneNow: it is the call that is given this folder,
        // whose build.json index 1 refers to.
        const bool passed = LoadBuild(top.string(), checked);
        LoadError err;
        const bool loaded = Scenes().LoadSceneNow(1, true, err) != nullptr;
        // The two verdicts are compared before the table is consulted, so a level that only one of
        // the two accepts fails here with both texts printed.
        EXPECT_EQ(passed, loaded) << c.what << ": " << checked << " / " << err.ToString();
        if (*c.error == '\0') {
            EXPECT_TRUE(passed) << c.what << ": " << checked;
        } else {
            EXPECT_TRUE(checked.starts_with(c.error)) << c.what << ": " << checked;
            // The whole text must agree, including the object name: an instance without a name of
            // its own is reported as 'Turret', one named "T" as 'T'.
            EXPECT_EQ(checked, err.ToString()) << c.what;
        }
    }
}

}  // namespace
