// The build list, queued additive loads and unloads, the loaded list and the active scene.
#include <gtest/gtest.h>

#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/storage/log.h"
#include "scene_test_components.h"

using namespace engine;

namespace {

// Drives the scene manager one frame at a time and checks what each step changed. LoadNow opens a
// build scene at once, while LoadSceneAsync and UnloadSceneAsync hand back an operation that a
// later Frame() completes, so the tests read isDone on both sides of that call. Build indices 0, 1
// and 2 are Main, Level1 and Level2. A test starts with only the placeholder "Untitled" loaded, so
// those that need a real scene beside the one they queue load index 0 first.
TEST_F(SceneTest, LoadBuildOpensTheMainSceneInPlaceOfThePlaceholder) {
    SceneObject* early = SceneObject::Create("Early");  // made before any load: lives in "Untitled"
    EXPECT_EQ(Scenes().GetActiveScene()->Name(), "Untitled");
    std::string error;
    ASSERT_TRUE(LoadBuild(FixtureDir("assets"), error)) << error;
    EXPECT_EQ(Scenes().SceneCountInBuildSettings(), 3);
    ASSERT_EQ(Scenes().LoadedSceneCount(), 1);
    Scene* main = Scenes().GetSceneAt(0);
    EXPECT_EQ(main->Name(), "Main");
    EXPECT_EQ(main->BuildIndex(), 0);
    EXPECT_EQ(Scenes().GetActiveScene(), main);
    // The object outlives the placeholder: it is handed over to the first real scene, not
    // destroyed with "Untitled".
    EXPECT_EQ(early->GetScene(), main);
    // Checking every build scene at start-up runs no hook; only the main scene's objects woke.
    auto& j = HookJournal();
    EXPECT_EQ(std::count(j.begin(), j.end(), "Awake Managers 100 sibling=-1"), 1);
    EXPECT_EQ(std::count_if(j.begin(), j.end(), [](auto& s) { return s.starts_with("Awake Wall"); }), 0);
    // The probe on Managers is the only one found, so checking the other two build scenes left no
    // findable probe behind.
    EXPECT_EQ(game->GetWorld().FindObjectsOfType<TestProbe>().size(), 1u);
}

TEST_F(SceneTest, FirstLoadRetiresThePlaceholderEvenWhenAdditive) {
    Scene* untitled = Scenes().GetActiveScene();
    Scene* level = LoadNow(1, true);
    // The old pointer is still read after the scene is gone, so the manager has to keep a retired
    // Scene object in memory.
    EXPECT_FALSE(untitled->IsLoaded());
    EXPECT_EQ(Scenes().LoadedScenes(), std::vector<Scene*>{level});
    EXPECT_EQ(Scenes().GetActiveScene(), level);
}

TEST_F(SceneTest, AdditiveLoadFinishesOnALaterFrame) {
    LoadNow(0, false);
    auto op = Scenes().LoadSceneAsync(1, true);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(Scenes().LoadedSceneCount(), 1);
    int completions = 0;
    // Adds 1 for a call that sees the operation done and 100 for one that comes too early, so a
    // total of 1 means exactly one call, made after isDone was set.
    op->completed.Subscribe([&](SceneOperation& o) { completions += o.isDone ? 1 : 100; });
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(op->error.empty());
    ASSERT_NE(op->scene, nullptr);
    EXPECT_EQ(op->scene->Name(), "Level1");
    auto loaded = Scenes().LoadedScenes();
    ASSERT_EQ(loaded.size(), 2u);
    // The list keeps load order: Main stays at 0 and the new scene goes to the end.
    EXPECT_EQ(loaded[0]->BuildIndex(), 0);
    EXPECT_EQ(loaded[1], op->scene);
    EXPECT_EQ(Scenes().GetActiveScene(), loaded[0]) << "an additive load keeps the active scene";
    EXPECT_EQ(Scenes().GetSceneByBuildIndex(1), op->scene);
    EXPECT_EQ(Scenes().GetSceneByName("Level1"), op->scene);
    EXPECT_TRUE(Scenes().SetActiveScene(op->scene));
    // New objects are placed in the active scene, so switching it sends this one to Level1 instead
    // of Main.
    EXPECT_EQ(SceneObject::Create("Spawned")->GetScene(), op->scene);
}

TEST_F(SceneTest, LoadUnloadLoadStartsFromTheFile) {
    LoadNow(0, false);
    auto first = Scenes().LoadSceneAsync(1);
    Frame();
    ASSERT_NE(first->scene, nullptr);
    SceneObject* wall = FindIn(*first->scene, "Level/Wall");
    auto* probe = wall->GetComponent<TestProbe>();
    probe->value = 500;  // state of the first run
    // A Ref turns false once its target is destroyed. The raw pointers wall and probe dangle after
    // the unload and must not be used there.
    Ref<TestProbe> old(probe);
    Ref<SceneObject> oldWall(wall);

    HookJournal().clear();
    auto unload = Scenes().UnloadSceneAsync(first->scene);
    EXPECT_FALSE(unload->isDone);
    Frame();
    EXPECT_TRUE(unload->isDone);
    EXPECT_TRUE(unload->error.empty());
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldWall);
    EXPECT_FALSE(first->scene->IsLoaded());
    EXPECT_EQ(Scenes().LoadedSceneCount(), 1);
    auto& j = HookJournal();
    // The 500 in the line shows that OnDestroy ran while the probe still held its last values.
    EXPECT_NE(std::find(j.begin(), j.end(), "OnDestroy Wall 500"), j.end());

    auto second = Scenes().LoadSceneAsync(1);
    Frames(2);
    ASSERT_NE(second->scene, nullptr);
    EXPECT_NE(second->scene, first->scene);
    // 3 is the value in the scene file; the 500 set in the first run is gone with the first copy.
    EXPECT_EQ(FindIn(*second->scene, "Level/Wall")->GetComponent<TestProbe>()->value, 3);
    EXPECT_FALSE(old) << "a Ref into the first copy never comes back";
    EXPECT_EQ(FindIn(*second->scene, "Level/Grid/Turret A/Barrel")->GetComponent<TestProbe>()->value, 42);
}

TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsPersistentObjects) {
    LoadNow(0, false);
    LoadNow(1);
    // Loading Level1 additively left Main active, so this object starts in Main and would go down
    // with it if it were not moved before the single load.
    SceneObject* kept = SceneObject::Create("Kept");
    Scenes().MoveToPersistent(*kept);
    Ref<SceneObject> managers(FindIn(*Scenes().GetSceneAt(0), "Managers"));
    auto op = Scenes().LoadSceneAsync(2, false);
    Frame();
    ASSERT_TRUE(op->isDone);
    // The persistent scene holds Kept but is not part of this count.
    ASSERT_EQ(Scenes().LoadedSceneCount(), 1);
    EXPECT_EQ(Scenes().GetActiveScene(), op->scene);
    EXPECT_EQ(op->scene->Name(), "Level2");
    EXPECT_FALSE(managers);
    EXPECT_TRUE(IsAlive(kept));
    EXPECT_EQ(kept->GetScene(), Scenes().DontDestroyOnLoadScene());
}

TEST_F(SceneTest, RefusedOperationsReportAndChangeNothing) {
    Scene* main = LoadNow(0, false);
    // Main is the only scene loaded, so unloading it would leave none.
    auto last = Scenes().UnloadSceneAsync(main);
    auto persistent = Scenes().UnloadSceneAsync(Scenes().DontDestroyOnLoadScene());
    auto outOfRange = Scenes().LoadSceneAsync(7);
    Frame();
    // A refused request still gives an operation that finishes, with its reason in error, so a
    // caller can wait on it like on any other.
    for (auto* op : {last.get(), persistent.get(), outOfRange.get()}) {
        EXPECT_TRUE(op->isDone);
        EXPECT_FALSE(op->error.empty());
    }
    EXPECT_NE(outOfRange->error.find("no scene at build index 7"), std::string::npos);
    EXPECT_EQ(Scenes().LoadedSceneCount(), 1);
    EXPECT_TRUE(main->IsLoaded());
    EXPECT_NE(FindIn(*main, "Managers"), nullptr);
}

// Asks for a level from its update hook, the way the level flow does.
class LevelAsker : public Behaviour {
public:
    std::shared_ptr<SceneOperation> op;
    void Update() override {
        // The null check makes this ask once, though Update runs every frame.
        if (!op) op = Engine::Current().Scenes().LoadSceneAsync(2);
    }
};

TEST_F(SceneTest, OperationAskedForInAFrameFinishesInTheNext) {
    LoadNow(0, false);
    auto* asker = SceneObject::Create("Asker")->AddComponent<LevelAsker>();
    // Update queues the load during this frame, and the load is still open when the frame ends. A
    // request made before Frame(), as in the tests above, finishes within it.
    Frame();
    ASSERT_TRUE(asker->op);
    EXPECT_FALSE(asker->op->isDone);
    Frame();
    EXPECT_TRUE(asker->op->isDone);
    EXPECT_NE(Scenes().GetSceneByBuildIndex(2), nullptr);
}

TEST_F(SceneTest, OperationsAskedForDuringTheSceneStepWaitForTheNextFrame) {
    LoadNow(0, false);
    std::shared_ptr<SceneOperation> chained;
    auto op = Scenes().LoadSceneAsync(1);
    // The callback runs while the manager is working through its queue. The request it adds has to
    // wait, or a chain of such callbacks could keep one frame busy without end.
    op->completed.Subscribe([&](SceneOperation&) { chained = Scenes().LoadSceneAsync(2); });
    Frame();
    ASSERT_TRUE(chained);
    EXPECT_FALSE(chained->isDone);
    Frame();
    EXPECT_TRUE(chained->isDone);
    EXPECT_EQ(Scenes().LoadedSceneCount(), 3);
}

}  // namespace
