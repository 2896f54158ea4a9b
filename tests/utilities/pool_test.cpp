#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/game_c.h"
#include "platform/object/block_pool.h"
#include "platform/object/scene_object.h"
#include "platform/object/transform.h"
#include "platform/scene/json_fields.h"
#include "platform/storage/log.h"
#include "support/game_fixture.h"
#include "utilities/merge_vfx.h"
#include "utilities/pool_generator.h"
#include "utilities/pool_manager.h"

using engine::Vector3;

namespace {

// A pool manager with one pool of plain pooled copies made in code.
class PoolTest : public EngineTest {
protected:
    // The template is switched off before the pool is made from it, yet copies handed out later
    // must be on; the tests of reuse check that. The pool holds three copies, the number that the
    // queue arithmetic in the tests rests on.
    void SetUp() override {
        EngineTest::SetUp();
        managerObject = engine::SceneObject::Create("Pools");
        manager = managerObject->AddComponent<PoolManager>();
        templateObject = engine::SceneObject::Create("Spark");
        templateComponent = templateObject->AddComponent<MergeVFX>();
        templateObject->SetActive(false);
        manager->CreatePool(templateObject, 3);
        Frame();
    }
    MergeVFX* Take(Vector3 at = Vector3{0}) {
        return manager->ReuseObject(templateComponent, at, engine::math::kIdentity);
    }
    // Counts warnings by their wording, so a change of the message text in the pool manager has to
    // be matched here.
    int Warnings() const {
        int n = 0;
        for (const auto& line : engine::Log::Recent())
            n += line.text.find("is empty") != std::string::npos ? 1 : 0;
        return n;
    }

    engine::SceneObject* managerObject = nullptr;
    PoolManager* manager = nullptr;
    engine::SceneObject* templateObject = nullptr;
    MergeVFX* templateComponent = nullptr;
};

TEST_F(PoolTest, CopiesComeBackFirstInFirstOut) {
    MergeVFX* a = Take();
    MergeVFX* b = Take();
    MergeVFX* c = Take();
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    // All three copies are out, so the queue is empty and its order is set by these two returns
    // alone: b, then a.
    b->Destroy();
    a->Destroy();
    EXPECT_EQ(Take(), b);
    EXPECT_EQ(Take(), a);
}

TEST_F(PoolTest, AnEmptyPoolGivesNoneAndWarnsOncePerPool) {
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(Take(), nullptr);
    // Three requests fail in a row but leave a single warning, so an empty pool asked every frame
    // does not flood the log.
    EXPECT_EQ(Take(), nullptr);
    EXPECT_EQ(Take(), nullptr);
    EXPECT_EQ(Take(), nullptr);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(manager->FreeCount(templateObject), 0);
    // A template without a pool is none too, silently.
    auto* stray = engine::SceneObject::Create("Stray")->AddComponent<MergeVFX>();
    EXPECT_EQ(manager->ReuseObject(stray, Vector3{0}, engine::math::kIdentity), nullptr);
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(PoolTest, ReuseSwitchesOnAtThePlaceAndGivingBackSwitchesOffUnderTheHolder) {
    MergeVFX* a = Take({1, 2, 3});
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->GetSceneObject().ActiveSelf());
    EXPECT_EQ(a->GetTransform().Position(), Vector3(1, 2, 3));
    engine::Transform* holder = a->PoolParent();
    ASSERT_NE(holder, nullptr);
    // The holder is named after the template and sits below the manager's object; given-back
    // copies are gathered there.
    EXPECT_EQ(holder->GetSceneObject().GetName(), "Spark pool");
    EXPECT_EQ(holder->Parent(), &managerObject->GetTransform());
    a->Destroy();
    EXPECT_FALSE(a->GetSceneObject().ActiveSelf());
    EXPECT_EQ(a->GetTransform().Parent(), holder);
}

TEST_F(PoolTest, GivingBackTwiceQueuesOnce) {
    MergeVFX* a = Take();
    a->Destroy();
    // The second call finds the copy already returned. Queuing it again would give a free count of
    // 4, and the same copy could then be handed to two users.
    a->Destroy();
    EXPECT_EQ(manager->FreeCount(templateObject), 3);
    manager->CreatePool(templateObject, 10);  // a second pool for the same template is refused
    EXPECT_EQ(manager->PoolSize(templateObject), 3);
}

TEST_F(PoolTest, DelayedReturnIgnoresASecondRequestWhilePending) {
    MergeVFX* a = Take();
    a->Destroy(2.0f);
    // The first request stands: at 1.1 s the copy is still out although 1 s was asked for here,
    // and at 2.1 s it is back.
    a->Destroy(1.0f);
    Frames(66, 1.0f / 60);  // 1.1 s
    EXPECT_TRUE(a->IsInUse());
    Frames(60, 1.0f / 60);  // 2.1 s
    EXPECT_FALSE(a->IsInUse());
    // Taken out again, a short delay works again.
    MergeVFX* b = Take();
    MergeVFX* c = Take();
    MergeVFX* again = Take();
    // The returned copy joined the end of the queue behind the two unused ones, so the third
    // request gets it. Its earlier delay must be forgotten by then, or the new one would be
    // ignored as a second request.
    EXPECT_EQ(again, a);
    again->Destroy(1.0f);
    Frames(66, 1.0f / 60);
    EXPECT_FALSE(again->IsInUse());
    b->Destroy();
    c->Destroy();
}

TEST_F(PoolTest, AnEarlyReturnCancelsThePendingDelayedOne) {
    MergeVFX* a = Take();
    a->Destroy(1.0f);
    Frames(30, 1.0f / 60);
    // Given back at 0.5 s, with half a second of the delayed return still to run.
    a->Destroy();
    Take();
    Take();
    MergeVFX* reused = Take();  // the same copy, with a fresh lifetime
    ASSERT_EQ(reused, a);
    // 0.5 s plus 0.75 s makes 1.25 s. A delayed return left alive would have fired at 1 s and
    // taken the copy from its new user.
    Frames(45, 1.0f / 60);  // past the first request's second
    EXPECT_TRUE(reused->IsInUse());
}

TEST_F(PoolTest, ReuseUnderAParentSitsAtItsOriginAndOrientation) {
    engine::SceneObject* parent = engine::SceneObject::Create("Anchor");
    parent->GetTransform().SetPosition({4, 0, -2});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    // This overload takes no position: the copy lands on the parent at 4, 0, -2 and turned by 90
    // degrees. The tolerances allow for rounding in the world transform.
    MergeVFX* a = manager->ReuseObject(templateComponent, &parent->GetTransform());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetTransform().Parent(), &parent->GetTransform());
    const Vector3 p = a->GetTransform().Position();
    EXPECT_NEAR(p.x, 4, 1e-5);
    EXPECT_NEAR(p.z, -2, 1e-5);
    EXPECT_NEAR(a->GetTransform().EulerAngles().y, 90, 1e-3);
    a->Destroy();
    // The return must also take the copy out of the foreign parent, or it would be destroyed along
    // with that parent.
    EXPECT_EQ(a->GetTransform().Parent(), a->PoolParent());
}

// The real main scene: the generator's pools and the level sweep.
class PoolGeneratorTest : public GameTest {};

TEST_F(PoolGeneratorTest, TheLevelSweepRefillsEveryPool) {
    ASSERT_TRUE(StartGame());
    Frames(5);
    auto* generator = game->GetWorld().FindObjectOfType<PoolGenerator>();
    ASSERT_NE(generator, nullptr);
    PoolManager* manager = PoolManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_FALSE(generator->pools.empty());
    std::vector<PoolObject*> out;
    for (const auto& data : generator->pools) {
        ASSERT_TRUE(data.templateObject) << data.name;
        EXPECT_EQ(data.name, data.templateObject->GetSceneObject().GetName());
        EXPECT_EQ(manager->PoolSize(&data.templateObject->GetSceneObject()), data.count) << data.name;
        // Three copies are taken from each pool and one more from the first, so the scene data
        // must give counts of at least 3 and 4 respectively.
        for (int i = 0; i < 3; ++i) {
            out.push_back(manager->ReuseObject(data.templateObject.Get(), Vector3{0, 0, 5.0f * i},
                                               engine::math::kIdentity));
        }
    }
    engine::SceneObject* elsewhere = engine::SceneObject::Create("Elsewhere");
    out.push_back(manager->ReuseObject(generator->pools[0].templateObject.Get(), &elsewhere->GetTransform()));
    for (PoolObject* p : out)
        ASSERT_NE(p, nullptr);
    // No frame runs between the event and the checks, so the sweep has to finish inside Raise.
    GameC::Instance()->OnLevelStartLoading.Raise(1);
    for (const auto& data : generator->pools) {
        EXPECT_EQ(manager->FreeCount(&data.templateObject->GetSceneObject()), data.count) << data.name;
    }
    for (PoolObject* p : out) {
        EXPECT_FALSE(p->GetSceneObject().ActiveSelf());
        EXPECT_EQ(p->GetTransform().Parent(), p->PoolParent());
    }
}

// Every copy of a pool is made at start-up, so a count from data beyond the bound is a load error rather
// than a start that never ends.
TEST(PoolDataTest, ThePoolCountFromDataHasABound) {
    // 0 and 10000 are the two inclusive ends. The last two entries are INT32_MAX and the largest
    // unsigned 64-bit number, which does not fit an int and must still end in the same error.
    const struct {
        const char* count;
        bool loads;
    } cases[] = {{"0", true},   {"10000", true},       {"10001", false},
                 {"-1", false}, {"2147483647", false}, {"18446744073709551615", false}};
    for (const auto& c : cases) {
        PoolGenerator::PoolData data;
        const engine::Json fields = engine::Json::parse(std::string("{\"count\": ") + c.count + "}");
        // The callback for object references can refuse everything, because the data holds only a
        // count.
        engine::JsonFieldReader reader(
            fields, [](const std::string&, engine::Object*&, std::string&) { return false; });
        data.Reflect(reader);
        EXPECT_EQ(!reader.Failed(), c.loads) << c.count;
        if (c.loads) continue;
        EXPECT_EQ(reader.ErrorField(), "count");
        EXPECT_EQ(reader.ErrorMessage(), "expected a whole number from 0 to 10000");
    }
}

}  // namespace

// The routine frames a pool's copies need to give themselves back after a delay are made with the pool and
// stay kept, so the first volley that has every copy out finds them waiting. On a thread of its own: the
// block lists start empty there.
TEST(PoolReturnStockTest, EveryCopysDelayedReturnIsKeptReadyOnceStocked) {
    if (!engine::BlockPool::Recycles()) GTEST_SKIP() << "the sanitizer build sends every block to the heap";
    constexpr int kCopies = 3000;  // more than the block pool keeps of a class on its own
    size_t keptBefore = 0, keptAfter = 0;
    std::thread worker([&] {
        keptBefore = engine::BlockPool::KeptHere();
        PoolObject::StockReturns(kCopies);
        keptAfter = engine::BlockPool::KeptHere();
    });
    worker.join();
    EXPECT_EQ(keptBefore, 0u);
    EXPECT_GE(keptAfter, static_cast<size_t>(kCopies));
}
