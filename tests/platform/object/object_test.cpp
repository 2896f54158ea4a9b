/*
 * Builds small scenes through the engine fixture, steps them with Frame, and checks when hooks run
 * and when references, lookups and world searches stop seeing what was destroyed. Hook calls are
 * observed in two ways: Recorder appends to a shared journal, which LifecycleTest points at its
 * own log for one test, and Counter counts its updates. Awake, OnEnable, OnDisable and OnDestroy
 * are expected within the call that causes them, while Start and the updates need a frame. Where a
 * test calls Frame, or leaves it out, is therefore part of what it asserts.
 */
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Null outside a LifecycleTest, so a Recorder used in a plain EngineTest runs its hooks and writes
// nothing.
std::vector<std::string>* journal = nullptr;

// Writes every hook it gets into the journal as "<name>.<hook>".
class Recorder : public Behaviour {
public:
    // Can only be changed once AddComponent has returned. On an active object Awake and OnEnable
    // have run by then and are logged under "r".
    std::string tagName = "r";
    void Note(const char* hook) {
        if (journal) journal->push_back(tagName + "." + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class Quiet : public Behaviour {};

class Counter : public Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Googletest makes a new fixture object for each test, so each one starts with an empty log.
class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        journal = &log;
    }
    void TearDown() override {
        // The base goes first, while the journal still points at a live log, so a hook run during
        // its teardown can still write. The pointer is cleared before the log dies with the
        // fixture.
        EngineTest::TearDown();
        journal = nullptr;
    }
    std::vector<std::string> log;
};

TEST_F(LifecycleTest, HooksRunInDocumentedOrderAcrossFrames) {
    auto* o = SceneObject::Create("a");
    o->AddComponent<Recorder>();
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
    log.clear();
    o->SetActive(false);
    o->SetActive(true);
    Destroy(o);
    // No frame runs after the clear, so all four entries come from the calls themselves. Switching
    // on again repeats OnEnable but neither Awake nor Start, and Destroy disables before it runs
    // OnDestroy.
    EXPECT_EQ(log, (std::vector<std::string>{"r.OnDisable", "r.OnEnable", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveAwakensOnFirstActivation) {
    auto* parent = SceneObject::Create("p");
    parent->SetActive(false);
    auto* child = SceneObject::Create("c", &parent->GetTransform());
    child->AddComponent<Recorder>();
    Frame();
    EXPECT_TRUE(log.empty());
    // The child was never switched off itself. Activating its parent is enough to run its held
    // back Awake and OnEnable, before this call returns.
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Frame();
    // Awake and OnEnable from the activation, then Start, Update and LateUpdate from the frame.
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(LifecycleTest, SwitchingOffRunsDisableDownTheTree) {
    auto* parent = SceneObject::Create("p");
    auto* child = SceneObject::Create("c", &parent->GetTransform());
    parent->AddComponent<Recorder>()->tagName = "p";
    child->AddComponent<Recorder>()->tagName = "c";
    // Drops the Awake and OnEnable entries, both logged as "r" before the tags were set.
    log.clear();
    parent->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child keeps its own switch on; only the state that takes its parents into account turns
    // off.
    EXPECT_TRUE(child->ActiveSelf());
}

TEST_F(LifecycleTest, DisabledBehaviourStartsOnlyOnceEnabled) {
    auto* o = SceneObject::Create("a");
    auto* r = o->AddComponent<Recorder>();
    // Comes after Awake and OnEnable have run in AddComponent but before any frame, so Start is
    // still owed. It waits for the first frame in which the behaviour is enabled.
    r->SetEnabled(false);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable"}));
    log.clear();
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(EngineTest, RefReadsNoneAfterEveryKindOfDestroy) {
    auto* direct = SceneObject::Create("direct");
    auto* parent = SceneObject::Create("parent");
    auto* child = SceneObject::Create("child", &parent->GetTransform());
    auto* delayed = SceneObject::Create("delayed");
    Ref<SceneObject> rDirect(direct), rChild(child), rDelayed(delayed);
    Ref<Counter> rChildComp(child->AddComponent<Counter>());
    Ref<Transform> rChildTransform(&child->GetTransform());
    // Made through the base type, to check that a reference to a base sees the destruction of the
    // derived component too.
    Ref<Behaviour> rBase(rChildComp.Get());

    Destroy(direct);
    EXPECT_FALSE(rDirect);
    Destroy(parent);
    EXPECT_FALSE(rChild);
    EXPECT_FALSE(rChildComp);
    EXPECT_FALSE(rChildTransform);
    EXPECT_FALSE(rBase);
    EXPECT_TRUE(rBase.WasDestroyed());

    Destroy(delayed, 0.5f);
    Frames(20);  // 0.33 s
    EXPECT_TRUE(rDelayed);
    // 32 frames in all, about 0.53 s, which is past the delay of 0.5 s.
    Frames(12);
    EXPECT_FALSE(rDelayed);
    EXPECT_EQ(game->GetWorld().LiveObjectCount(), 0);
}

TEST_F(EngineTest, DestroyedComponentLeavesObjectAndLookups) {
    auto* o = SceneObject::Create("a");
    auto* c = o->AddComponent<Counter>();
    Destroy(c);
    // The lookup misses the component at once, before any frame; the component list is checked
    // only after one.
    EXPECT_EQ(o->GetComponent<Counter>(), nullptr);
    Frame();
    EXPECT_EQ(o->Components().size(), 1u);  // only the transform
    Destroy(&o->GetTransform());             // refused: destroy the object instead
    EXPECT_FALSE(o->IsDestroyed());
}

// Lookups go by type ids learnt once per concrete type, so the same question must keep its answer whatever
// was asked before: bases find subclasses, siblings never find each other, interfaces are cast to.
struct Shouting {
    // Not a component, but polymorphic, so a dynamic_cast from a component can reach it.
    virtual ~Shouting() = default;
};
class Loud : public Counter, public Shouting {};
class Calm : public Counter {};

TEST_F(EngineTest, ComponentLookupFindsSubclassesAndInterfacesButNeverSiblings) {
    auto* o = SceneObject::Create("a");
    auto* quiet = o->AddComponent<Calm>();
    auto* loud = o->AddComponent<Loud>();
    for (int round = 0; round < 2; ++round) {  // the second round reads what the first one learnt
        // Both components are Counters, and the one added first is the answer.
        EXPECT_EQ(o->GetComponent<Counter>(), quiet);
        EXPECT_EQ(o->GetComponent<Behaviour>(), quiet);
        EXPECT_EQ(o->GetComponent<Loud>(), loud);
        EXPECT_EQ(o->GetComponent<Shouting>(), static_cast<Shouting*>(loud));
        EXPECT_EQ(o->GetComponent<Transform>(), &o->GetTransform());
        EXPECT_EQ(o->GetComponents<Counter>(), (std::vector<Counter*>{quiet, loud}));
    }
    auto* other = SceneObject::Create("b");
    EXPECT_EQ(other->GetComponent<Calm>(), nullptr);
    // A Loud shares the base Counter with Calm but is not one, so asking for Calm must still give
    // null.
    other->AddComponent<Loud>();
    EXPECT_EQ(other->GetComponent<Calm>(), nullptr);
    Destroy(quiet);
    EXPECT_EQ(o->GetComponent<Counter>(), loud);
}

// Adds and destroys other components from inside its update.
class Churner : public Behaviour {
public:
    std::vector<Ref<Counter>>* made = nullptr;
    Counter* victim = nullptr;
    void Update() override {
        made->emplace_back(SceneObject::Create("new")->AddComponent<Counter>());
        if (victim) Destroy(victim);
        // Cleared so that the victim is destroyed in the first update only, while every update
        // adds one more object.
        victim = nullptr;
    }
};

TEST_F(EngineTest, ComponentsAddedOrDestroyedDuringTickDoNotBreakIteration) {
    std::vector<Ref<Counter>> made;
    auto* first = SceneObject::Create("first")->AddComponent<Churner>();
    auto* victim = SceneObject::Create("victim")->AddComponent<Counter>();
    // Created after the victim, so this one would miss its update if removing the victim upset the
    // iteration.
    auto* after = SceneObject::Create("after")->AddComponent<Counter>();
    first->made = &made;
    first->victim = victim;
    Frame();
    EXPECT_EQ(after->updates, 1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->updates, 0);  // starts next frame, then updates
    Frame();
    EXPECT_EQ(made[0]->updates, 1);
    EXPECT_EQ(after->updates, 2);
}

TEST_F(EngineTest, FindObjectOfTypeSkipsInactiveAndDestroyed) {
    auto* a = SceneObject::Create("a");
    a->AddComponent<Counter>();
    auto* b = SceneObject::Create("b");
    auto* cb = b->AddComponent<Counter>();
    a->SetActive(false);
    EXPECT_EQ(game->GetWorld().FindObjectOfType<Counter>(), cb);
    EXPECT_NE(game->GetWorld().FindObjectOfType<Counter>(true), cb);
    Destroy(b);
    // Only the counter on the switched off object is left, and it doesn't count by default.
    EXPECT_EQ(game->GetWorld().FindObjectOfType<Counter>(), nullptr);
}

// The list-free search sees every component of every object, as FindObjectsOfType lists them, and the same
// objects: a second component of an object, subclasses, and no inactive or destroyed ones unless asked.
TEST_F(EngineTest, FindObjectOfTypeWhereSearchesWhatFindObjectsOfTypeLists) {
    World& world = game->GetWorld();
    auto* a = SceneObject::Create("a");
    auto* first = a->AddComponent<Counter>();
    auto* second = a->AddComponent<Loud>();
    auto* off = SceneObject::Create("off")->AddComponent<Counter>();
    off->GetSceneObject().SetActive(false);
    auto* gone = SceneObject::Create("gone")->AddComponent<Counter>();
    Destroy(gone);
    // The update counts serve as labels from 1 to 4. No frame runs in this test, so Update never
    // changes them.
    first->updates = 1;
    second->updates = 2;
    off->updates = 3;
    gone->updates = 4;
    // 1 and 2 are found either way, 3 only when inactive objects are included, and 4 never, as its
    // object is destroyed.
    for (int wanted = 1; wanted <= 4; ++wanted) {
        auto has = [wanted](const Counter& c) { return c.updates == wanted; };
        Counter* listed = nullptr;
        for (Counter* c : world.FindObjectsOfType<Counter>()) {
            if (listed == nullptr && has(*c)) listed = c;
        }
        EXPECT_EQ(world.FindObjectOfTypeWhere<Counter>(has), listed) << wanted;
        Counter* listedAll = nullptr;
        for (Counter* c : world.FindObjectsOfType<Counter>(true)) {
            if (listedAll == nullptr && has(*c)) listedAll = c;
        }
        EXPECT_EQ(world.FindObjectOfTypeWhere<Counter>(has, true), listedAll) << wanted;
    }
    // The loop only compares the two searches with each other, and would pass if both found
    // nothing. These checks name the object expected.
    EXPECT_EQ(world.FindObjectOfTypeWhere<Counter>([](const Counter& c) { return c.updates == 2; }), second);
    EXPECT_EQ(world.FindObjectOfTypeWhere<Counter>([](const Counter& c) { return c.updates == 3; }, true),
              off);
}

// The lifecycle tells behaviours from other components by a flag, not a cast: it must agree with the cast
// for every kind of component, the transform, plain data components and behaviours with several bases.
TEST_F(EngineTest, AsBehaviourAgreesWithTheCastForEveryKindOfComponent) {
    // Derives from Component directly, so both the flag and the cast must give null.
    struct Plain : Component {};
    auto* o = SceneObject::Create("kinds");
    std::vector<Component*> kinds = {&o->GetTransform(), o->AddComponent<Plain>(), o->AddComponent<Quiet>(),
                                     o->AddComponent<Loud>(), o->AddComponent<Recorder>()};
    for (Component* c : kinds)
        EXPECT_EQ(c->AsBehaviour(), dynamic_cast<Behaviour*>(c)) << c->GetTypeName();
}

TEST_F(EngineTest, SetParentKeepsWorldPoseAndFollowsScene) {
    auto* p = SceneObject::Create("p");
    p->GetTransform().SetPosition({10, 0, 0});
    p->GetTransform().SetLocalScale({2, 2, 2});
    p->GetTransform().SetRotation(math::Euler(0, 90, 0));
    auto* c = SceneObject::Create("c");
    c->GetTransform().SetPosition({10, 0, 4});
    c->GetTransform().SetParent(&p->GetTransform());
    EXPECT_NEAR(glm::length(c->GetTransform().Position() - Vector3(10, 0, 4)), 0.0f, 1e-4f);
    // The world offset from the parent is (0, 0, 4). Undoing the turn of 90 degrees about Y gives
    // (-4, 0, 0), and dividing by the scale of 2 gives (-2, 0, 0).
    EXPECT_NEAR(glm::length(c->GetTransform().LocalPosition() - Vector3(-2, 0, 0)), 0.0f, 1e-4f);
    // The child keeps its world size of 1 although its parent is scaled by 2.
    EXPECT_NEAR(c->GetTransform().LossyScale().x, 1.0f, 1e-4f);
    p->GetTransform().SetPosition({0, 0, 0});
    // The parent moved by -10 along x and the child went with it, from (10, 0, 4) to (0, 0, 4).
    EXPECT_NEAR(glm::length(c->GetTransform().Position() - Vector3(0, 0, 4)), 0.0f, 1e-4f);
    EXPECT_EQ(c->GetScene(), p->GetScene());
}

TEST_F(EngineTest, DeferredBatchRunsHooksAfterTheWholeTreeExists) {
    auto& world = game->GetWorld();
    world.BeginDeferred();
    auto* root = SceneObject::Create("root");
    auto* counter = root->AddComponent<Counter>();
    auto* child = SceneObject::Create("child", &root->GetTransform());
    // Outside a batch AddComponent would have run Awake already. Here both awakening and
    // activation wait for EndDeferred, which does them before it returns, without a frame.
    EXPECT_FALSE(counter->IsAwake());
    EXPECT_FALSE(child->ActiveInHierarchy());
    world.EndDeferred();
    EXPECT_TRUE(counter->IsAwake());
    EXPECT_TRUE(child->ActiveInHierarchy());
}

}  // namespace
