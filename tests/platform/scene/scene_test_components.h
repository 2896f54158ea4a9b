// Components and data assets the scene tests load from tests/fixtures/scenes: every field kind, and a probe
// that writes its hooks into one shared journal. Registered in scene_test.cpp.
#pragma once

#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/object/component.h"
#include "platform/object/data_asset.h"
#include "platform/object/field_visitor.h"
#include "platform/object/transform.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_manager.h"
#include "support/engine_fixture.h"

// Supplies the types the fixture files name, and the SceneTest fixture that loads them. A type
// lists its fields in Reflect under the names used in the data, and that one list serves loading,
// copying and dumping. TestProbe adds a line to the shared journal for each hook it gets, so a
// test can check order and values afterwards. SceneTest starts the engine, empties the journal and
// reads the build list; a test then opens a scene with LoadNow and reaches an object with FindIn.
enum class TestKind { Small, Medium, Large };
// The names stand in the order of the enumerators, so a new one has to go into both lists at the
// same place.
TG_ENUM_NAMES(TestKind, "Small", "Medium", "Large")

inline std::vector<std::string>& HookJournal() {
    // A static inside an inline function exists once in the program, so the test files that
    // include this header share one journal.
    static std::vector<std::string> journal;
    return journal;
}

class TestTurretData : public engine::DataAsset {
public:
    // The defaults differ from the values in the fixture files, such as damage 3 and range 7.5, so
    // a field that was not loaded shows up.
    int damage = 1;
    float range = 1;
    engine::Color tint;
    // May point at a prefab whose TestGun points back at this asset; the looped fixtures do
    // exactly that.
    engine::Ref<engine::SceneObject> model;
    void Reflect(engine::FieldVisitor& f) override {
        f.Field("damage", damage);
        f.Field("range", range);
        f.Field("tint", tint);
        f.Field("model", model);
    }
};

class TestProbe : public engine::Behaviour {
public:
    int value = 0;
    engine::Ref<TestProbe> sibling;
    engine::Ref<engine::SceneObject> other;
    void Reflect(engine::FieldVisitor& f) override {
        f.Field("value", value);
        f.Field("sibling", sibling);
        f.Field("other", other);
    }
    // Creation hooks note what they can see: references and values must all be in place already.
    void Awake() override {
        // Writes lines such as "Awake Wall 3 sibling=4": name, own value, sibling's value, with -1
        // when there is no sibling. Tests search for the exact text, so a change of format has to
        // be made there too.
        HookJournal().push_back(
            fmt::format("Awake {} {} sibling={}", GetName(), value, sibling ? sibling->value : -1));
    }
    void OnValidate() override { HookJournal().push_back(fmt::format("OnValidate {} {}", GetName(), value)); }
    // Reads the name and value, so the object has to be intact until this hook has run.
    void OnDestroy() override { HookJournal().push_back(fmt::format("OnDestroy {} {}", GetName(), value)); }
};

// A plain record with no engine base class: it is held by value inside a component's list and has
// no hooks or identity of its own.
struct TestSlot {
    int count = 0;
    engine::Ref<engine::SceneObject> prefab;
    std::string label;
    void Reflect(engine::FieldVisitor& f) {
        f.Field("count", count);
        f.Field("prefab", prefab);
        f.Field("label", label);
    }
};

class TestEverything : public engine::Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string title;
    TestKind kind = TestKind::Small;
    engine::Vector2 v2{0};
    engine::Vector3 v3{0};
    engine::Quaternion rotation{1, 0, 0, 0};
    engine::Color color;
    // The references cover different kinds of target: an object, a transform, a component, a data
    // asset and a part inside a prefab instance.
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::Transform> anchor;
    engine::Ref<TestProbe> probe;
    engine::Ref<TestTurretData> data;
    engine::Ref<engine::Transform> barrelTip;
    std::vector<int> numbers;
    std::vector<std::string> names;
    std::vector<TestSlot> slots;
    std::vector<engine::Ref<engine::SceneObject>> targets;
    // A field added to the class needs a line here too; without one it keeps its default on
    // loading and is missing from copies and dumps.
    void Reflect(engine::FieldVisitor& f) override {
        f.Field("flag", flag);
        f.Field("count", count);
        f.Field("speed", speed);
        f.Field("title", title);
        f.Field("kind", kind);
        f.Field("v2", v2);
        f.Field("v3", v3);
        f.Field("rotation", rotation);
        f.Field("color", color);
        f.Field("target", target);
        f.Field("anchor", anchor);
        f.Field("probe", probe);
        f.Field("data", data);
        f.Field("barrelTip", barrelTip);
        f.Field("numbers", numbers);
        f.Field("names", names);
        f.Field("slots", slots);
        f.Field("targets", targets);
    }
};

class TestGun : public engine::Behaviour {
public:
    engine::Ref<TestProbe> barrel;
    engine::Ref<TestTurretData> data;
    engine::Ref<engine::Transform> muzzle;
    int shots = 0;
    // Not named in Reflect, so a copy cannot take over a true from its source. If it is true, this
    // gun's own Awake found the barrel set.
    bool barrelSeenAtAwake = false;
    void Reflect(engine::FieldVisitor& f) override {
        f.Field("barrel", barrel);
        f.Field("data", data);
        f.Field("muzzle", muzzle);
        f.Field("shots", shots);
    }
    void Awake() override { barrelSeenAtAwake = static_cast<bool>(barrel); }
};

// An engine whose assets folder is the fixture build.
class SceneTest : public EngineTest {
protected:
    static std::string FixtureDir(const char* name) {
        return std::string(TG_SOURCE_DIR) + "/tests/fixtures/scenes/" + name;
    }
    void ConfigureEngine(engine::EngineConfig& config) override { config.assetsDir = FixtureDir("assets"); }
    void SetUp() override {
        // The base class comes first because Scenes() goes through the engine it sets up.
        EngineTest::SetUp();
        // Emptied after the base SetUp, so lines left by an earlier test or by starting the engine
        // are gone.
        HookJournal().clear();
        engine::LoadError err;
        // Reads the build list without opening a scene, so a test begins with the placeholder
        // still active.
        ASSERT_TRUE(Scenes().LoadBuildSettings(FixtureDir("assets"), err)) << err.ToString();
    }
    engine::SceneManager& Scenes() { return game->Scenes(); }
    // Loads a build scene at once and fails the test with the loader's message if it cannot.
    engine::Scene* LoadNow(int index, bool additive = true) {
        engine::LoadError err;
        engine::Scene* s = Scenes().LoadSceneNow(index, additive, err);
        // ASSERT_NE cannot be used in a function that returns a value. A failed load is therefore
        // recorded and the null still goes back to the caller.
        EXPECT_NE(s, nullptr) << err.ToString();
        return s;
    }
    static engine::SceneObject* FindIn(engine::Scene& scene, const std::string& path);
};

inline engine::SceneObject* SceneTest::FindIn(engine::Scene& scene, const std::string& path) {
    const auto slash = path.find('/');
    // Without a slash, find gives npos and substr takes the whole path as the root's name.
    const std::string head = path.substr(0, slash);
    for (engine::SceneObject* root : scene.GetRootObjects()) {
        if (root->GetName() != head) continue;
        engine::SceneObject* at = root;
        // For "Level/Wall" the slash is at 5, so start is 6 and the loop looks up "Wall". For a
        // bare "Level" start equals the length, the loop is skipped and the root itself is
        // returned.
        size_t start = slash == std::string::npos ? path.size() : slash + 1;
        while (at != nullptr && start < path.size()) {
            size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            engine::Transform* t = at->GetTransform().Find(path.substr(start, end - start));
            // A missing step sets at to null, which ends the loop and becomes the result.
            at = t != nullptr ? &t->GetSceneObject() : nullptr;
            start = end + 1;
        }
        // The first root with the right name decides; a later root of the same name is not tried,
        // even if the rest of the path is missing here.
        return at;
    }
    return nullptr;
}

// Stands in for the UI's rect transform: a transform type with fields of its own.
class TestRectTransform : public engine::Transform {
public:
    engine::Vector2 anchoredPosition{0};
    engine::Vector2 sizeDelta{100, 100};
    // Names only the fields this type adds. Position, rotation and scale are not repeated, as they
    // belong to every transform.
    void Reflect(engine::FieldVisitor& f) override {
        f.Field("anchoredPosition", anchoredPosition);
        f.Field("sizeDelta", sizeDelta);
    }
};

class TestSpriteUser : public engine::Component {
public:
    // The test fills one reference from an image file and the other from a texture made in code,
    // to show that both are found by path.
    engine::Ref<engine::Texture> sprite;
    engine::Ref<engine::Texture> shape;
    void Reflect(engine::FieldVisitor& f) override {
        f.Field("sprite", sprite);
        f.Field("shape", shape);
    }
};
