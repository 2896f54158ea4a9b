/*
 * Buys, destroys, merges and builds turrets in a loaded level 1 and checks the manager's list of
 * cells, the turrets' tier, place and scale, and the level ends that follow. Each test first
 * clears the starting turrets, so list sizes count just what the test itself placed. Purchase
 * tests set the spawn points' occupied flags by hand and then read the newest cell in the list to
 * see which point was chosen. Loss tests call DestroyTurret directly, run a frame and compare the
 * wins and losses that the fixture has recorded.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "core/game_c.h"
#include "core/menu_ui.h"
#include "platform/input/input.h"
#include "platform/scene/load_error.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "stack_fixture.h"
#include "turret_stack/spawn_point.h"
#include "utilities/pool_manager.h"
#include "utilities/turrets_destroy_vfx.h"

namespace {

// Adds control over which spawn points are free, and a purchase that undoes itself so that it can
// be repeated thousands of times on the same grid.
class PlayerManagerTest : public StackTest {
protected:
    // Every spawn point occupied except the listed ones (by index into the platform's list).
    void FreeOnly(const std::vector<int>& free) {
        const auto& points = platform->SpawnPlaces();
        // Occupying all points first wipes whatever flags the level or an earlier purchase left;
        // an empty list therefore means a full grid. The indices must lie within the platform's
        // list.
        for (size_t i = 0; i < points.size(); ++i)
            points[i]->Occupy();
        for (int i : free)
            points[static_cast<size_t>(i)]->Deoccupy();
    }
    // One purchase; the new turret is taken away again before any physics step can see it, so the spawn
    // points keep their flags. Returns the index of the spawn point it stood on, -1 for none.
    int BuyAndRemove() {
        const size_t before = Manager()->PlatformsToMove().size();
        Manager()->SpawnTurret();
        // An unchanged list size is the sign of a refused purchase.
        if (Manager()->PlatformsToMove().size() == before) return -1;
        // Relies on a new cell being added at the end of the list.
        TurretDash* bought = Manager()->PlatformsToMove().back().Get();
        const engine::Vector3 at = bought->GetTransform().LocalPosition();
        engine::Destroy(&bought->GetSceneObject());
        const auto& points = platform->SpawnPlaces();
        for (size_t i = 0; i < points.size(); ++i) {
            // Exact comparison works because a bought turret takes over the local position of its
            // point without any arithmetic.
            if (points[i]->GetTransform().LocalPosition() == at) return static_cast<int>(i);
        }
        // Kept apart from -1: a turret was bought, but it stands on none of the spawn points.
        return -2;
    }
};

TEST_F(PlayerManagerTest, APurchaseWithOneFreeSpawnPointAlwaysUsesIt) {
    // Fifty purchases without a frame between them can empty the effect pools, and TearDown would
    // fail the test on those log entries.
    allowEmptyPools = true;
    ClearTurrets();
    FreeOnly({7});
    // The choice is random, so one try proves little. If a taken point were picked one time in
    // ten, fifty tries would miss it with a chance of only about 0.5 %.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(BuyAndRemove(), 7);
}

TEST_F(PlayerManagerTest, PressingTheBuyButtonBuysOneTurretPerPress) {
    ClearTurrets();
    engine::Button* button = MenuUI::Instance()->buyNewTurret.Get();
    ASSERT_NE(button, nullptr);
    engine::RectTransform& rect = static_cast<engine::RectTransform&>(button->GetTransform());
    const engine::Vector3 centre = rect.Position();  // overlay canvases: world units are screen pixels
    const engine::Vector2 at{centre.x, centre.y};
    // The topmost hit may be a child of the button, such as its label, so the search goes up
    // through the parents. It also proves that nothing covers the button at this spot.
    ASSERT_EQ(game->Events().Raycast(at)->GetSceneObject().GetComponentInParent<engine::Button>(), button);
    game->GetInput().FeedPointerDown(0, at);
    Frame();
    EXPECT_TRUE(Manager()->PlatformsToMove().empty()) << "a click is press and release";
    game->GetInput().FeedPointerUp(0, at);
    Frame();
    ASSERT_EQ(Manager()->PlatformsToMove().size(), 1u);
    EXPECT_EQ(Manager()->PlatformsToMove()[0]->TurretTier(), TurretTier::TierOne);
    // A press never moves the stack: the button lies above the touch surface.
    EXPECT_FALSE(Moves().IsPlaying());
    // Calling the click handler directly, without a pointer, buys one more, so the count goes from
    // one to two.
    MenuUI::Instance()->PurchaseButtonClicked();
    EXPECT_EQ(Manager()->PlatformsToMove().size(), 2u);
}

TEST_F(PlayerManagerTest, APurchaseWithEveryPointTakenCreatesNothing) {
    ClearTurrets();
    FreeOnly({});
    // Counting live objects also catches a turret that is created and then left out of the list.
    const int objects = game->GetWorld().LiveObjectCount();
    Manager()->SpawnTurret();
    EXPECT_TRUE(Manager()->PlatformsToMove().empty());
    EXPECT_EQ(game->GetWorld().LiveObjectCount(), objects);
}

TEST_F(PlayerManagerTest, PurchasesPickAmongFreeSpawnPointsUniformly) {
    allowEmptyPools = true;
    ClearTurrets();
    const std::vector<int> free{0, 4, 5, 11};
    FreeOnly(free);
    std::map<int, int> counts;
    const int draws = 6000;
    for (int i = 0; i < draws; ++i) {
        ++counts[BuyAndRemove()];
        // Destroyed objects stay until a frame runs. One frame per hundred purchases keeps their
        // number down without running 6000 frames.
        if (i % 100 == 99) Frame();  // let the destroyed turrets go
    }
    double chiSquare = 0;
    // 6000 draws over 4 points give 1500 each. Counts of 1560, 1440, 1500 and 1500 would add 2.4 +
    // 2.4 and pass with 4.8.
    const double expected = static_cast<double>(draws) / free.size();
    for (int point : free)
        chiSquare += (counts[point] - expected) * (counts[point] - expected) / expected;
    // A taken point, -1 or -2 would appear as an extra key. A free point that was never drawn gets
    // its key from the loop above, but adds 1500 to the sum and fails the next check.
    EXPECT_EQ(counts.size(), free.size()) << "only free points are used";
    // Three degrees of freedom: 16.27 is the 0.1 % critical value.
    EXPECT_LT(chiSquare, 16.27);
}

TEST_F(PlayerManagerTest, ABoughtTurretIsTierOneShakesAndEndsAtTheModelScale) {
    ClearTurrets();
    FreeOnly({3});
    Manager()->SpawnTurret();
    ASSERT_EQ(Manager()->PlatformsToMove().size(), 1u);
    TurretDash* bought = Manager()->PlatformsToMove()[0].Get();
    EXPECT_EQ(bought->TurretTier(), TurretTier::TierOne);
    EXPECT_EQ(bought->GetTransform().LocalPosition(),
              platform->SpawnPlaces()[3]->GetTransform().LocalPosition());
    // The move target starts out equal to the place where the turret stands, so a fresh turret has
    // nowhere to go.
    EXPECT_EQ(bought->newPosition(), bought->GetTransform().LocalPosition());
    // The shake shows in the first frames, within its strength of the model scale, and ends on it exactly.
    bool shook = false;
    // Short frames of 0.01 s take both samples early in the shake. Each axis may then lie between
    // 1.5 and 2.5.
    for (int frame = 0; frame < 2; ++frame) {
        Frame(0.01f);
        const engine::Vector3 s = bought->GetTransform().LocalScale();
        shook = shook || s != engine::Vector3(2, 2, 2);
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(s[axis], 2.0f, 0.5f + 1e-4f);
    }
    EXPECT_TRUE(shook) << "a bought turret shakes";
    Frames(10);
    EXPECT_EQ(bought->GetTransform().LocalScale(), engine::Vector3(2, 2, 2));
}

TEST_F(PlayerManagerTest, DestroyingTheLastTurretLosesTheLevelExactlyOnce) {
    ClearTurrets();
    Layout({"...", "...", "...", "1.1"});
    Turret* a = Manager()->PlatformsToMove()[0]->GetComponent<Turret>();
    Turret* b = Manager()->PlatformsToMove()[1]->GetComponent<Turret>();
    engine::SceneObject* effect = &Manager()->TurretsDestroyVFX()->GetSceneObject();
    const int freeEffects = PoolManager::Instance()->FreeCount(effect);
    // Position and free count are taken before the destruction, since the turret may not be used
    // afterwards.
    const engine::Vector3 where = a->GetTransform().Position();
    a->DestroyTurret();
    EXPECT_EQ(PoolManager::Instance()->FreeCount(effect), freeEffects - 1) << "one destruction effect";
    bool effectThere = false;
    // Other effects of this type may exist in the world, so it is enough that one of them stands
    // where the turret was.
    for (auto* fx : game->GetWorld().FindObjectsOfType<TurretsDestroyVFX>()) {
        effectThere = effectThere || glm::distance(fx->GetTransform().Position(), where) < 1e-4f;
    }
    EXPECT_TRUE(effectThere);
    EXPECT_TRUE(levelEnds.empty());
    EXPECT_EQ(Manager()->PlatformsToMove().size(), 1u);
    // Two enemies touching the last turret in the same step.
    b->DestroyTurret();
    // The object is still there until the next frame, so a second call in the same frame is
    // possible. It must not report a second loss, which would make the list {false, false}.
    b->DestroyTurret();
    Frame();
    EXPECT_EQ(levelEnds, std::vector<bool>{false});
    EXPECT_TRUE(Manager()->PlatformsToMove().empty());
}

TEST_F(PlayerManagerTest, LosingTheLastTurretAfterAWinReportsNothing) {
    ClearTurrets();
    Layout({"...", "...", "...", "1.."});
    GameC::Instance()->LevelEnd(true);
    // Removes the recorded win, so anything found at the end can only come from the lost turret.
    levelEnds.clear();
    Manager()->PlatformsToMove()[0]->GetComponent<Turret>()->DestroyTurret();
    Frame();
    EXPECT_TRUE(levelEnds.empty());
}

TEST_F(PlayerManagerTest, AfterARevivedLossTheLevelCanBeLostAgain) {
    ClearTurrets();
    Layout({"...", "...", "...", "1.."});
    Manager()->PlatformsToMove()[0]->GetComponent<Turret>()->DestroyTurret();
    Frame();
    // Only the purchase stands for the revival here, without the offer screen. Having a turret
    // again must be enough for the next loss to count.
    Manager()->SpawnTurret();  // the revived player buys again
    ASSERT_EQ(Manager()->PlatformsToMove().size(), 1u);
    Manager()->PlatformsToMove()[0]->GetComponent<Turret>()->DestroyTurret();
    Frame();
    EXPECT_EQ(levelEnds, (std::vector<bool>{false, false}));
}

TEST_F(PlayerManagerTest, AMergeThatLeavesOneTurretDoesNotLoseTheLevel) {
    ClearTurrets();
    Layout({"...", "...", "1..", "1.."});
    // Both turrets share a column and a tier, so the swipe merges them. A cell leaves the list
    // here as well, but not through a loss.
    Swipe(SwipeDirection::Up);
    Settle();
    EXPECT_EQ(Manager()->PlatformsToMove().size(), 1u);
    EXPECT_TRUE(levelEnds.empty());
}

TEST_F(PlayerManagerTest, CellsUnregisterOnceAndDestroyedWithTheirSceneWithoutALossCheck) {
    ClearTurrets();
    EXPECT_TRUE(levelEnds.empty()) << "clearing destroys cells without DestroyTurret: no loss";
    Layout({"...", "...", "...", "1.1"});
    ASSERT_EQ(Manager()->PlatformsToMove().size(), 2u);
    TurretDash* cell = Manager()->PlatformsToMove()[0].Get();
    TurretDash* other = Manager()->PlatformsToMove()[1].Get();
    Manager()->UnRegisterPlatform(cell);
    Manager()->UnRegisterPlatform(cell);  // the second time finds nothing and takes nothing else
    ASSERT_EQ(Manager()->PlatformsToMove().size(), 1u);
    // Comparing with the other cell shows that the right one was removed, which the size alone
    // would not tell.
    EXPECT_EQ(Manager()->PlatformsToMove()[0].Get(), other);
}

TEST_F(PlayerManagerTest, TheFactoryMakesTheAskedTierAtTheLocalPositionWithOneMergeEffect) {
    ClearTurrets();
    PoolManager* pools = PoolManager::Instance();
    engine::LoadError error;
    // The pool is looked up by its template object, so the free count is only meaningful for the
    // very prefab object that the factory's effect comes from.
    engine::SceneObject* mergeTemplate =
        engine::Engine::Current().Scenes().Assets().LoadPrefab("prefabs/effects/merge_vfx.json", error);
    ASSERT_NE(mergeTemplate, nullptr);
    const int freeEffects = pools->FreeCount(mergeTemplate);
    // A z of 4 is not one of the grid's rows at -3, -1, 1 and 3, which shows that the factory
    // takes the position as given and does not snap it to a cell.
    Turret* t = Spawner().GetTurret(TurretTier::TierThree, &Parent(), {2, 0, 4}, engine::math::kIdentity);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TurretTier(), TurretTier::TierThree);
    EXPECT_EQ(t->GetTransform().LocalPosition(), engine::Vector3(2, 0, 4));
    EXPECT_EQ(t->GetComponent<TurretDash>()->newPosition(), engine::Vector3(2, 0, 4));
    EXPECT_EQ(t->GetTransform().LocalScale(), engine::Vector3(2, 2, 2));
    EXPECT_EQ(pools->FreeCount(mergeTemplate), freeEffects - 1);
    // No model for MaxTier: nothing made, no effect.
    const int objects = game->GetWorld().LiveObjectCount();
    EXPECT_EQ(Spawner().GetTurret(TurretTier::MaxTier, &Parent(), {0, 0, 0}, engine::math::kIdentity),
              nullptr);
    EXPECT_EQ(game->GetWorld().LiveObjectCount(), objects);
    EXPECT_EQ(pools->FreeCount(mergeTemplate), freeEffects - 1);
    // Still just the tier-three turret: the refused request registered no cell either.
    EXPECT_EQ(Manager()->PlatformsToMove().size(), 1u);
}

TEST_F(PlayerManagerTest, EveryTierModelChainsToTheNextAndTellsItselfApart) {
    ClearTurrets();
    std::vector<size_t> parts;
    for (int tier = 0; tier < 5; ++tier) {
        // Tiers 0 to 4 go to five different cells: three fill the back row, and tiers 3 and 4
        // start the next one, so no two turrets overlap.
        Turret* t = Place(static_cast<TurretTier>(tier), tier % 3, tier / 3);
        ASSERT_NE(t, nullptr) << tier;
        EXPECT_EQ(static_cast<int>(t->TurretTier()), tier);
        EXPECT_EQ(static_cast<int>(t->NextTier()), tier + 1);
        EXPECT_EQ(t->GetTransform().LocalScale(), engine::Vector3(2, 2, 2));
        EXPECT_EQ(t->GetSceneObject().GetTag(), "Turret");
        // Only direct children are counted, so the barrel and muzzle of a tier must both hang
        // directly under the turret's root to give the step of two checked below.
        parts.push_back(t->GetSceneObject().GetTransform().ChildCount());
    }
    // One more barrel (and muzzle) per tier.
    for (size_t i = 1; i < parts.size(); ++i)
        EXPECT_EQ(parts[i], parts[i - 1] + 2);
}

}  // namespace
