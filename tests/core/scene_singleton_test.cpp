#include <gtest/gtest.h>

#include "core/improved_behaviour.h"
#include "core/scene_singleton.h"
#include "platform/object/scene_object.h"
#include "support/engine_fixture.h"

using engine::Log;
using engine::LogLevel;
using engine::SceneObject;

class Manager : public SceneSingleton<Manager> {};

namespace Quenfel::Tools {
class NamespacedManager : public SceneSingleton<NamespacedManager> {};
}  // namespace Quenfel::Tools

// Reads another manager's Instance from its own creation hook, before that manager's hook has run.
class EarlyReader : public engine::Behaviour {
public:
    Manager* seen = nullptr;
    void Awake() override { seen = Manager::Instance(); }
};

// Registered only through the lazy search: its creation hook does not call the base.
class LazyManager : public SceneSingleton<LazyManager> {
public:
    void Awake() override {}
};

namespace {

const char* kManagerError = "Manager SceneSingleton is null";

TEST_F(EngineTest, SingletonErrorNamesTheFullTypeOnEveryFailedAccess) {
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(Log::Count(kManagerError, LogLevel::Error), 2);
    EXPECT_EQ(Quenfel::Tools::NamespacedManager::Instance(), nullptr);
    EXPECT_TRUE(Log::Contains("Quenfel::Tools::NamespacedManager SceneSingleton is null", LogLevel::Error));
}

TEST_F(EngineTest, SingletonFoundByTheSearchBeforeItsCreationHook) {
    // The reader is created first in a deferred batch, so its creation hook runs before the manager's.
    auto& world = game->GetWorld();
    world.BeginDeferred();
    auto* reader = SceneObject::Create("reader")->AddComponent<EarlyReader>();
    auto* manager = SceneObject::Create("manager")->AddComponent<Manager>();
    world.EndDeferred();
    EXPECT_EQ(reader->seen, manager);
    EXPECT_EQ(Manager::Instance(), manager);
}

TEST_F(EngineTest, InactiveSingletonIsNotFoundUntilItRegistersItself) {
    auto* holder = SceneObject::Create("holder");
    holder->SetActive(false);
    auto* manager = holder->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(Log::Count(kManagerError, LogLevel::Error), 2);
    holder->SetActive(true);  // creation hook registers it
    EXPECT_EQ(Manager::Instance(), manager);
}

TEST_F(EngineTest, FirstRegisteredOfTwoInstancesWins) {
    auto* first = SceneObject::Create("first")->AddComponent<Manager>();
    auto* second = SceneObject::Create("second")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    EXPECT_TRUE(second->IsActiveAndEnabled());  // the duplicate keeps running
}

TEST_F(EngineTest, SuccessorTakesOverAfterTheOldInstanceIsDestroyed) {
    auto* old = SceneObject::Create("level-1 manager");
    old->AddComponent<Manager>();
    engine::Destroy(old);
    auto* successor = SceneObject::Create("level-2 manager")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), successor);

    auto* lazyOld = SceneObject::Create("lazy")->AddComponent<LazyManager>();
    EXPECT_EQ(LazyManager::Instance(), lazyOld);
    engine::Destroy(&lazyOld->GetSceneObject());
    auto* lazyNew = SceneObject::Create("lazy 2")->AddComponent<LazyManager>();
    EXPECT_EQ(LazyManager::Instance(), lazyNew);  // found by the search, not by its hook
}

class Companion : public engine::Behaviour {};

class FieldOwner : public ImprovedBehaviour {};

// A found companion is asked for once and then comes from the cache; a miss caches nothing, and a cached
// companion destroyed on its own reads as none and is asked for again. Only the own object ever answers.
TEST_F(EngineTest, ImprovedBehaviourCachesFoundCompanionsAndAsksAgainAfterAMissOrADeath) {
    auto* o = SceneObject::Create("cell");
    auto* owner = o->AddComponent<FieldOwner>();
    SceneObject::Create("other")->AddComponent<Companion>();
    EXPECT_EQ(owner->GetComponent<Companion>(), nullptr) << "another object's companion is not this one's";
    EXPECT_EQ(owner->GetComponent<Companion>(), nullptr);
    EXPECT_EQ(owner->EngineLookups(), 2) << "a miss is asked again";

    auto* companion = o->AddComponent<Companion>();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(owner->GetComponent<Companion>(), companion);
    }
    EXPECT_EQ(owner->EngineLookups(), 3) << "found once, then cached";
    EXPECT_EQ(owner->GetComponent<engine::Transform>(), &o->GetTransform());
    EXPECT_EQ(owner->GetComponent<engine::Transform>(), &o->GetTransform());
    EXPECT_EQ(owner->EngineLookups(), 4) << "each type is cached on its own";

    engine::Destroy(companion);
    EXPECT_EQ(owner->GetComponent<Companion>(), nullptr) << "a destroyed companion is never handed out";
    auto* successor = o->AddComponent<Companion>();
    EXPECT_EQ(owner->GetComponent<Companion>(), successor);
    EXPECT_EQ(owner->GetComponent<Companion>(), successor);
    EXPECT_EQ(owner->EngineLookups(), 6);
}

template <int N>
class Kind : public engine::Behaviour {};

// The cache holds four types inside the component; a fifth takes the oldest one's place, and every answer
// stays right whichever entries are kept.
TEST_F(EngineTest, ImprovedBehaviourKeepsFourTypesAndAnswersRightForMore) {
    auto* o = SceneObject::Create("busy");
    auto* owner = o->AddComponent<FieldOwner>();
    auto* k1 = o->AddComponent<Kind<1>>();
    auto* k2 = o->AddComponent<Kind<2>>();
    auto* k3 = o->AddComponent<Kind<3>>();
    auto* k4 = o->AddComponent<Kind<4>>();
    auto* k5 = o->AddComponent<Kind<5>>();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(owner->GetComponent<Kind<1>>(), k1);
        EXPECT_EQ(owner->GetComponent<Kind<2>>(), k2);
        EXPECT_EQ(owner->GetComponent<Kind<3>>(), k3);
        EXPECT_EQ(owner->GetComponent<Kind<4>>(), k4);
    }
    EXPECT_EQ(owner->EngineLookups(), 4) << "four types fit";
    EXPECT_EQ(owner->GetComponent<Kind<5>>(), k5);
    EXPECT_EQ(owner->GetComponent<Kind<1>>(), k1) << "the oldest made room for the fifth";
    EXPECT_EQ(owner->EngineLookups(), 6);
    engine::Destroy(k3);
    EXPECT_EQ(owner->GetComponent<Kind<3>>(), nullptr);
    EXPECT_EQ(owner->GetComponent<Kind<4>>(), k4);
    EXPECT_EQ(owner->GetComponent<Kind<5>>(), k5);
    EXPECT_EQ(owner->GetComponent<Kind<1>>(), k1);
}

}  // namespace
