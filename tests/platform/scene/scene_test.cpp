// Loading scenes from data, prefab templates and their copies, data assets and dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/instantiate.h"
#include "platform/scene/scene_dump.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/log.h"
#include "scene_test_components.h"

// Loads the fixture scenes and prefabs, then checks the objects that result, the hooks they ran,
// the copies made from them and the text they are dumped to. The registrations come first because
// the data names its types as strings, such as "type": "TestSpriteUser", and the loader has to
// turn those into objects. A prefab template stays out of play, and Instantiate makes live copies
// whose inner references point into the copy while assets stay shared. Hook order is read from one
// journal shared by the whole program, which the fixture clears before each test.
TG_REGISTER_COMPONENT(TestProbe);
TG_REGISTER_COMPONENT(TestEverything);
TG_REGISTER_COMPONENT(TestGun);
TG_REGISTER_COMPONENT(TestRectTransform);
TG_REGISTER_COMPONENT(TestSpriteUser);
TG_REGISTER_ASSET(TestTurretData);

using namespace engine;

namespace {

// Compares by distance, since rotating and adding floats leaves small rounding errors: points less
// than 0.0001 apart count as equal.
bool Near(const Vector3& a, const Vector3& b) {
    return glm::length(a - b) < 1e-4f;
}

TEST_F(SceneTest, LevelLoadsEveryFieldKind) {
    Scene* level = LoadNow(1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Name(), "Level1");
    EXPECT_EQ(level->BuildIndex(), 1);
    SceneObject* grid = FindIn(*level, "Level/Grid");
    ASSERT_NE(grid, nullptr);
    auto* e = grid->GetComponent<TestEverything>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, 7);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_EQ(e->title, "Grid");
    EXPECT_EQ(e->kind, TestKind::Large);
    EXPECT_EQ(e->v2, Vector2(1, 2));
    EXPECT_EQ(e->v3, Vector3(3, 4, 5));
    // Compares where the rotation turns the forward vector, not the four numbers, because a
    // quaternion and its negative describe the same rotation.
    EXPECT_TRUE(Near(e->rotation * math::kForward, math::Euler(0, 45, 0) * math::kForward));
    // 128 out of 255 is about 0.502, not 0.5, so the expected alpha is written as the division.
    EXPECT_EQ(e->color, Color(1, 0, 0, 128.0f / 255.0f));
    EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(e->names, (std::vector<std::string>{"a", "b"}));

    SceneObject* wall = FindIn(*level, "Level/Wall");
    EXPECT_EQ(e->target.Get(), wall);
    // A reference to a transform or a component leads to that part of the target object, not to
    // the object itself.
    EXPECT_EQ(e->anchor.Get(), &FindIn(*level, "Level")->GetTransform());
    EXPECT_EQ(e->probe.Get(), wall->GetComponent<TestProbe>());
    ASSERT_EQ(e->targets.size(), 2u);
    EXPECT_EQ(e->targets[0].Get(), wall);
    EXPECT_EQ(e->targets[1].Get(), grid);
    // Tip sits two levels below the root of a prefab instance placed in the level, so this
    // reference can be settled only once that instance has been built.
    EXPECT_EQ(e->barrelTip.Get(), &FindIn(*level, "Level/Grid/Turret A/Barrel/Tip")->GetTransform());

    // Records in a list, with a reference to a prefab template.
    ASSERT_EQ(e->slots.size(), 2u);
    EXPECT_EQ(e->slots[0].count, 2);
    EXPECT_EQ(e->slots[0].label, "turrets");
    LoadError err;
    // The slot holds the template itself, the same object the asset database returns for the path,
    // and not a copy of it.
    EXPECT_EQ(e->slots[0].prefab.Get(), Scenes().Assets().LoadPrefab("prefabs/turret.json", err));
    EXPECT_EQ(e->slots[1].count, 5);
    // A slot without a prefab loads with an empty reference and keeps its other fields.
    EXPECT_FALSE(e->slots[1].prefab);

    ASSERT_TRUE(e->data);
    EXPECT_EQ(e->data->damage, 3);
    EXPECT_EQ(e->data->GetName(), "Turret One");
}

TEST_F(SceneTest, ObjectRecordsCarryHeaderAndTransform) {
    Scene* level = LoadNow(1);
    SceneObject* grid = FindIn(*level, "Level/Grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetLayer(), 8);
    EXPECT_EQ(grid->GetTag(), "Untagged");
    EXPECT_EQ(grid->GetScene(), level);
    EXPECT_TRUE(Near(grid->GetTransform().LocalPosition(), {1, 2, 3}));
    EXPECT_TRUE(Near(grid->GetTransform().LocalEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(grid->GetTransform().LocalScale(), {2, 2, 2}));
    // The parent adds 10 along z, so local z 3 becomes world z 13 while x and y stay as they are.
    EXPECT_TRUE(Near(grid->GetTransform().Position(), {1, 2, 13}));

    // The second wall is switched off in the file and its probe disabled.
    auto level0 = FindIn(*level, "Level");
    ASSERT_EQ(level0->GetTransform().ChildCount(), 3);
    // Taken by index because the path "Level/Wall" leads to the other wall, the one that is
    // switched on.
    SceneObject& second = level0->GetTransform().GetChild(2)->GetSceneObject();
    EXPECT_EQ(second.GetTag(), "Wall");
    EXPECT_FALSE(second.ActiveSelf());
    EXPECT_FALSE(second.GetComponent<TestProbe>()->IsEnabled());
}

TEST_F(SceneTest, HooksRunOnceEverythingExists) {
    LoadNow(1);
    auto& j = HookJournal();
    // Designer-edit hooks first, then creation hooks that already see their references and values.
    auto validate = std::find(j.begin(), j.end(), "OnValidate Wall 3");
    // The 4 is read through the sibling reference inside Awake, so the other probe had to exist
    // with its value loaded by then.
    auto awake = std::find(j.begin(), j.end(), "Awake Wall 3 sibling=4");
    ASSERT_NE(validate, j.end());
    ASSERT_NE(awake, j.end());
    // Both iterators point into the same journal, so the smaller one is the earlier hook.
    EXPECT_LT(validate, awake);
    // The switched-off wall gets no creation hook yet; the template's probe never does.
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& s) { return s.starts_with("Awake Wall 4"); }), 0);
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& s) { return s.starts_with("Awake Barrel 1"); }), 0);
    // The template's barrel has the value 1 and this level overrides it with 42. Finding 42 in the
    // journal means the override was in place before Awake ran; applied later, the line would read
    // 1.
    EXPECT_EQ(std::count(j.begin(), j.end(), "Awake Barrel 42 sibling=-1"), 1);
}

TEST_F(SceneTest, PrefabInstanceTakesOverridesAndLeavesTemplateAlone) {
    Scene* level = LoadNow(1);
    SceneObject* turret = FindIn(*level, "Level/Grid/Turret A");
    ASSERT_NE(turret, nullptr);
    EXPECT_EQ(turret->GetTag(), "Turret");
    EXPECT_TRUE(turret->ActiveInHierarchy());
    EXPECT_TRUE(Near(turret->GetTransform().LocalPosition(), {0, 0, 2}));
    auto* gun = turret->GetComponent<TestGun>();
    ASSERT_NE(gun, nullptr);
    SceneObject* barrel = FindIn(*level, "Level/Grid/Turret A/Barrel");
    // The gun was copied from the template, so its barrel reference had to be turned from the
    // template's barrel to the one in this instance.
    EXPECT_EQ(gun->barrel.Get(), barrel->GetComponent<TestProbe>());
    EXPECT_EQ(gun->barrel->value, 42);
    EXPECT_TRUE(gun->barrelSeenAtAwake);

    LoadError err;
    SceneObject* tmpl = Scenes().Assets().LoadPrefab("prefabs/turret.json", err);
    ASSERT_NE(tmpl, nullptr);
    // Still 1 after an instance was given 42: overrides go to the copy, so later instances start
    // from the file's values.
    EXPECT_EQ(tmpl->GetComponent<TestGun>()->barrel->value, 1);
    EXPECT_NE(gun->barrel.Get(), tmpl->GetComponent<TestGun>()->barrel.Get());
    // Assets outside the copied tree stay shared.
    EXPECT_EQ(gun->data.Get(), tmpl->GetComponent<TestGun>()->data.Get());
}

TEST_F(SceneTest, AssetPathsAlwaysYieldTheSameObject) {
    AssetDatabase& assets = Scenes().Assets();
    LoadError err;
    SceneObject* a = assets.LoadPrefab("prefabs/turret.json", err);
    ASSERT_NE(a, nullptr) << err.ToString();
    // Paths are reduced before the lookup: "./prefabs/../prefabs/turret.json" becomes
    // "prefabs/turret.json" and gives the same pointer. Otherwise one file could be loaded twice,
    // and comparing assets by pointer would fail.
    EXPECT_EQ(assets.LoadPrefab("./prefabs/../prefabs/turret.json", err), a);
    // Resolve is not told the type of asset, yet it has to agree with LoadPrefab.
    EXPECT_EQ(assets.Resolve("prefabs/turret.json", err), a);
    auto* data = assets.LoadData<TestTurretData>("data/turret_one.json");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(assets.LoadData<TestTurretData>("data/turret_one.json"), data);
    EXPECT_FLOAT_EQ(data->range, 7.5f);
    EXPECT_EQ(data->tint, Color(0, 1, 0, 1));
    // Loading the data asset also settles its reference to a prefab, again with the one shared
    // template.
    EXPECT_EQ(data->model.Get(), assets.LoadPrefab("prefabs/model.json", err));
    EXPECT_EQ(assets.PathOf(data), "data/turret_one.json");
    // A part inside a prefab is named by the file's path, a # and the part's name, so that a
    // reference to it can be written out.
    EXPECT_EQ(assets.PathOf(a->GetTransform().GetChild(0)), "prefabs/turret.json#Barrel");

    // Templates never tick and no search finds them, not even one that includes inactive objects.
    EXPECT_FALSE(a->ActiveInHierarchy());
    EXPECT_EQ(game->GetWorld().FindObjectOfType<TestGun>(true), nullptr);
    EXPECT_TRUE(game->GetWorld().FindObjectsOfType<TestProbe>(true).empty());
    Frames(3);
    // An empty journal means that neither loading the template nor three frames beside it ran a
    // probe hook, OnValidate included.
    EXPECT_TRUE(HookJournal().empty());
}

// A prefab and a data asset that point at each other load whole, whichever is asked for first.
void ExpectCircleLoads(SceneManager& scenes, const char* first) {
    LoadError err;
    // This call sets the order. Loading the first file leads to the second, which points back at
    // the first while that one is still being loaded.
    ASSERT_NE(scenes.Assets().Resolve(first, err), nullptr) << err.ToString();
    SceneObject* tmpl = scenes.Assets().LoadPrefab("prefabs/looped.json", err);
    auto* data = scenes.Assets().LoadData<TestTurretData>("data/looped.json");
    ASSERT_NE(tmpl, nullptr);
    ASSERT_NE(data, nullptr);
    // Both ends are compared with the objects the database returns, so a second copy of either one
    // made on the way round the circle fails here.
    EXPECT_EQ(tmpl->GetComponent<TestGun>()->data.Get(), data);
    EXPECT_EQ(data->model.Get(), tmpl);
    EXPECT_EQ(data->damage, 9);
}

TEST_F(SceneTest, AssetsInACircleLoadFromThePrefab) {
    ExpectCircleLoads(Scenes(), "prefabs/looped.json");
}
TEST_F(SceneTest, AssetsInACircleLoadFromTheData) {
    ExpectCircleLoads(Scenes(), "data/looped.json");
}

TEST_F(SceneTest, PrefabCopiesPointIntoThemselves) {
    LoadError err;
    SceneObject* tmpl = Scenes().Assets().LoadPrefab("prefabs/turret.json", err);
    ASSERT_NE(tmpl, nullptr);
    SceneObject* a = Instantiate(tmpl);
    SceneObject* b = Instantiate(tmpl);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (SceneObject* copy : {a, b}) {
        EXPECT_EQ(copy->GetName(), "Turret(Clone)");
        EXPECT_TRUE(copy->ActiveInHierarchy()) << "the template's file says active";
        EXPECT_EQ(copy->GetScene(), Scenes().GetActiveScene());
        auto* gun = copy->GetComponent<TestGun>();
        // The template's first child is the barrel, and the barrel's first child is the muzzle;
        // copies keep this order.
        SceneObject& barrel = copy->GetTransform().GetChild(0)->GetSceneObject();
        EXPECT_EQ(gun->barrel.Get(), barrel.GetComponent<TestProbe>());
        EXPECT_EQ(gun->muzzle.Get(), barrel.GetTransform().GetChild(0));
        EXPECT_TRUE(gun->barrelSeenAtAwake);
        EXPECT_TRUE(gun->IsAwake()) << "creation hooks ran before Instantiate returned";
        EXPECT_EQ(gun->data.Get(), tmpl->GetComponent<TestGun>()->data.Get());
    }
    EXPECT_NE(a->GetComponent<TestGun>()->barrel.Get(), b->GetComponent<TestGun>()->barrel.Get());
    // The template holds a TestGun as well, but searches skip it, so two copies give two results.
    EXPECT_EQ(game->GetWorld().FindObjectsOfType<TestGun>().size(), 2u);

    // A template switched off in its file gives a switched-off copy.
    SceneObject* model = Instantiate(Scenes().Assets().LoadPrefab("prefabs/model.json", err));
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->ActiveSelf());
}

TEST_F(SceneTest, CloningLiveObjectCopiesCurrentValues) {
    SceneObject* outside = SceneObject::Create("Outside");
    SceneObject* root = SceneObject::Create("Root");
    root->GetTransform().SetLocalPosition({5, 0, 0});
    SceneObject* child = SceneObject::Create("Child", &root->GetTransform());
    auto* a = root->AddComponent<TestProbe>();
    auto* b = child->AddComponent<TestProbe>();
    a->value = 11;
    b->value = 12;
    a->sibling = b;
    a->other = outside;
    // Switched off before the copy is made, because the enabled state has to be carried over along
    // with the fields.
    b->SetEnabled(false);

    SceneObject* parent = SceneObject::Create("Parent");
    // Given a component, Instantiate copies the whole object it sits on, children included, and
    // returns the matching component of the copy.
    TestProbe* copyA = Instantiate(a, &parent->GetTransform());
    ASSERT_NE(copyA, nullptr);
    SceneObject& copy = copyA->GetSceneObject();
    EXPECT_EQ(copy.GetTransform().Parent(), &parent->GetTransform());
    // The local position is taken over unchanged and now counts from the new parent.
    EXPECT_TRUE(Near(copy.GetTransform().LocalPosition(), {5, 0, 0}));
    EXPECT_EQ(copyA->value, 11);
    EXPECT_EQ(copyA->other.Get(), outside) << "references leaving the tree stay";
    ASSERT_TRUE(copyA->sibling);
    // b belongs to the tree being copied, so the reference is turned to its copy. "Outside" does
    // not, which is why the reference to it is kept.
    EXPECT_NE(copyA->sibling.Get(), b);
    EXPECT_EQ(copyA->sibling->value, 12);
    EXPECT_FALSE(copyA->sibling->IsEnabled());
    EXPECT_EQ(&copyA->sibling->GetSceneObject(), &copy.GetTransform().GetChild(0)->GetSceneObject());

    // A copy placed in the world.
    SceneObject* placed = Instantiate(root, Vector3{1, 2, 3}, math::Euler(0, 90, 0));
    ASSERT_NE(placed, nullptr);
    // The given position replaces the root's own (5, 0, 0) and is not added to it.
    EXPECT_TRUE(Near(placed->GetTransform().Position(), {1, 2, 3}));
    // The cast gives the null a pointer type for choosing the overload. Copying nothing returns
    // null.
    EXPECT_EQ(Instantiate(static_cast<SceneObject*>(nullptr)), nullptr);
}

// A copy is made field by field, not through a document: written back out it must read exactly like the
// original, every field kind, nested records and references into and out of the tree included.
TEST_F(SceneTest, CopyOfALevelWritesOutLikeTheOriginal) {
    Scene* level = LoadNow(1);
    ASSERT_NE(level, nullptr);
    SceneObject* original = FindIn(*level, "Level");
    ASSERT_NE(original, nullptr);
    // Moves the grid away from its state in the file, so a copy made from the file instead of the
    // live object would give different text.
    FindIn(*level, "Level/Grid")->GetTransform().SetLocalEulerAngles({10, 20, 30});
    SceneObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Level(Clone)");
    // The "(Clone)" ending is the one difference a copy should have, so it is taken off before the
    // texts are compared.
    copy->SetName(original->GetName());
    // References inside the two trees are different pointers, yet they have to be written as the
    // same text.
    EXPECT_EQ(DumpText(WriteTree({copy})), DumpText(WriteTree({original})));
    // Two roots are called "Level" by now and FindIn takes the first, which has to be the
    // original. The copy is therefore reached through its own pointer below.
    auto* e = FindIn(*level, "Level/Grid")->GetComponent<TestEverything>();
    auto* copied = copy->GetTransform().Find("Grid")->GetSceneObject().GetComponent<TestEverything>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->target.Get(), e->target.Get()) << "references inside the tree point into the copy";
    EXPECT_EQ(copied->data.Get(), e->data.Get()) << "assets stay shared";
}

TEST_F(SceneTest, DumpRoundTripGivesIdenticalText) {
    Scene* level = LoadNow(1);
    // Change some state so the dump shows current values, not the file's.
    FindIn(*level, "Level/Wall")->GetComponent<TestProbe>()->value = 99;
    FindIn(*level, "Level/Grid")->GetTransform().SetLocalEulerAngles({10, 20, 30});
    const std::string first = DumpText(DumpScene(*level));
    // Makes sure the changed value was dumped; otherwise two dumps of the file's state could match
    // and prove little.
    EXPECT_NE(first.find("\"value\": 99"), std::string::npos);
    // An asset is written as @ and its path, not as its contents, so loading the dump finds the
    // shared asset again.
    EXPECT_NE(first.find("\"@data/turret_one.json\""), std::string::npos);

    const auto path = std::filesystem::path(TG_BINARY_DIR) / "scene_roundtrip_dump.json";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the load below reads it.
    std::ofstream(path) << first;
    // The build list now has this one entry, so index 0 means the dump and no longer Main.
    Scenes().SetBuildScenes({path.string()});
    // LoadNow is additive unless told otherwise, so the original level stays loaded beside the one
    // read from its dump.
    Scene* reloaded = LoadNow(0);
    ASSERT_NE(reloaded, nullptr);
    // Exact text is a strict test for numbers: the rotation from (10, 20, 30) has to be written
    // with enough digits to come back and print the same.
    EXPECT_EQ(DumpText(DumpScene(*reloaded)), first);
    auto* e = FindIn(*reloaded, "Level/Grid")->GetComponent<TestEverything>();
    // With both levels loaded, the reference has to lead to the wall of the reloaded one.
    EXPECT_EQ(e->probe.Get(), FindIn(*reloaded, "Level/Wall")->GetComponent<TestProbe>());
}

TEST_F(SceneTest, DumpOfAllScenesListsEachLoadedScene) {
    LoadNow(0, false);
    LoadNow(2);
    SceneObject* kept = SceneObject::Create("Kept");
    Scenes().MoveToPersistent(*kept);
    const Json all = DumpAllScenes();
    // Main and Level2 come in load order and the persistent scene goes last, although
    // LoadedSceneCount leaves it out.
    ASSERT_EQ(all["scenes"].size(), 3u);
    EXPECT_EQ(all["scenes"][0]["name"], "Main");
    EXPECT_EQ(all["scenes"][1]["buildIndex"], 2);
    EXPECT_EQ(all["scenes"][2]["name"], "DontDestroyOnLoad");
    EXPECT_EQ(all["scenes"][2]["objects"][0]["name"], "Kept");
}

TEST_F(SceneTest, TransformTypesAndTexturesComeFromTheObjectRecord) {
    // Puts a texture made in code under a name, so it has to happen before the build, where
    // "@shapes/circle" is looked up.
    ASSERT_TRUE(Scenes().Assets().Add("shapes/circle", std::make_unique<Texture>(4, 4, Color::White())));
    const Json doc = Json::parse(R"({"objects": [
        {"id": "panel", "name": "Panel",
         "transform": {"type": "TestRectTransform", "position": [1, 2, 0], "anchoredPosition": [5, 6]},
         "components": [{"type": "TestSpriteUser", "fields": {"sprite": "@sprites/dot.png", "shape": "@shapes/circle"}}]}
    ]})");
    // SceneLoader::Build is called directly here, so the test opens and closes the deferred
    // section around it and looks at the roots after EndDeferred.
    game->GetWorld().BeginDeferred();
    std::vector<SceneObject*> roots;
    LoadError err;
    ASSERT_TRUE(SceneLoader::Build(doc, "inline", {.scene = Scenes().GetActiveScene()}, roots, err))
        << err.ToString();
    game->GetWorld().EndDeferred();
    ASSERT_EQ(roots.size(), 1u);
    auto* rect = dynamic_cast<TestRectTransform*>(&roots[0]->GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchoredPosition, Vector2(5, 6));
    // The record gives no sizeDelta, so the default of 100 by 100 remains.
    EXPECT_EQ(rect->sizeDelta, Vector2(100, 100));
    // The position is filled in although TestRectTransform::Reflect does not name it: the loader
    // handles the common transform values apart from a type's own fields.
    EXPECT_TRUE(Near(rect->LocalPosition(), {1, 2, 0}));
    auto* user = roots[0]->GetComponent<TestSpriteUser>();
    ASSERT_TRUE(user->sprite);
    // The widths tell the two textures apart: 2 for the one loaded from a file, 4 for the one
    // added above.
    EXPECT_EQ(user->sprite->Width(), 2);
    EXPECT_EQ(user->sprite.Get(), Scenes().Assets().Resolve("sprites/dot.png", err));
    EXPECT_EQ(user->shape->Width(), 4);

    // Copies keep the transform type and its fields; dumps name the type and the assets.
    rect->sizeDelta = {30, 40};
    SceneObject* copy = Instantiate(roots[0]);
    auto* copyRect = dynamic_cast<TestRectTransform*>(&copy->GetTransform());
    ASSERT_NE(copyRect, nullptr);
    EXPECT_EQ(copyRect->sizeDelta, Vector2(30, 40));
    const Json dumped = WriteTree({roots[0]});
    EXPECT_EQ(dumped["objects"][0]["transform"]["type"], "TestRectTransform");
    // A texture added from code is written by the name it was added under, just like one that
    // comes from a file.
    EXPECT_EQ(dumped["objects"][0]["components"][0]["fields"]["shape"], "@shapes/circle");
}

}  // namespace
