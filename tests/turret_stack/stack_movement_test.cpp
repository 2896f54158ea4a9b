/*
 * Lays turret cells out from small pictures, swipes them and checks where they stand, which have
 * merged and how long it took. A picture's first string is the front row, a digit is a turret's
 * tier and a dot is an empty cell. The swipe itself writes the cells' targets and records the
 * merges; tweens then slide the cells, and the recorded merges are carried out when the move's
 * sequence ends. A swipe made during a move waits in a queue. Tests of end results call Settle,
 * while those that look inside a move step frames by hand and read the manager and the mover in
 * between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "platform/physics/collider.h"
#include "platform/physics/layers.h"
#include "platform/tween/tween.h"
#include "support/game_fixture.h"
#include "turret_stack/spawn_point.h"
#include "turret_stack/stack_fixture.h"
#include "utilities/pool_generator.h"
#include "utilities/pool_manager.h"

using Picture = std::vector<std::string>;

namespace {

// One worked swipe: the picture laid out, the swipe, and the picture expected at rest. The name
// appears only in failure messages, to tell which row of the table broke.
struct MoveCase {
    const char* name;
    Picture before;
    SwipeDirection direction;
    Picture after;
};

class StackMoveTest : public StackTest {};

TEST_F(StackMoveTest, LanesSlideAndMergeLikeTheWorkedExamples) {
    // Pairs form from the wall the cells slide towards, and a cell merges at most once in a swipe.
    // So 1,1,1 up gives 2,1 and not 1,2, and 2,1,1 up stops at 2,2 although the new two lies
    // behind another two. A gap does not prevent a merge: in the last case 1,empty,1 becomes 2.
    const MoveCase cases[] = {
        {"1,1,1 up", {"...", "1..", "1..", "1.."}, SwipeDirection::Up, {"2..", "1..", "...", "..."}},
        {"1,1,1,1 up", {"1..", "1..", "1..", "1.."}, SwipeDirection::Up, {"2..", "2..", "...", "..."}},
        {"2,1,1 up", {".2.", ".1.", ".1.", "..."}, SwipeDirection::Up, {".2.", ".2.", "...", "..."}},
        {"1,1,1 down", {"..1", "..1", "..1", "..."}, SwipeDirection::Down, {"...", "...", "..1", "..2"}},
        {"1,1,1 right", {"...", "111", "...", "..."}, SwipeDirection::Right, {"...", ".12", "...", "..."}},
        {"1,1,1 left", {"...", "...", "...", "111"}, SwipeDirection::Left, {"...", "...", "...", "21."}},
        {"unequal tiers stack",
         {"3..", "...", "2..", "1.."},
         SwipeDirection::Up,
         {"3..", "2..", "1..", "..."}},
        {"tier five never merges",
         {"...", "5..", "...", "5.."},
         SwipeDirection::Up,
         {"5..", "5..", "...", "..."}},
        {"lanes move together",
         {"1.2", "..2", "1..", "..."},
         SwipeDirection::Up,
         {"2.3", "...", "...", "..."}},
    };
    for (const MoveCase& c : cases) {
        ClearTurrets();
        Layout(c.before);
        // Checks the starting picture first, so that a wrong layout is not mistaken for a wrong
        // move. A failure here ends the whole table, not just this case.
        ASSERT_EQ(Grid(), c.before) << c.name;
        Swipe(c.direction);
        Settle();
        EXPECT_EQ(Grid(), c.after) << c.name;
        // A finished move leaves no trace on its cells: the scale is back at exactly 2 after the
        // shake, the target equals the place where the cell stands, and the cell may merge again
        // in the next swipe.
        for (const auto& cell : Manager()->PlatformsToMove()) {
            EXPECT_EQ(cell->GetTransform().LocalScale(), engine::Vector3(2, 2, 2)) << c.name;
            EXPECT_EQ(cell->newPosition(), cell->GetTransform().LocalPosition()) << c.name;
            EXPECT_TRUE(cell->ReadyToMerge) << c.name;
        }
        // No merge may stay recorded once the move is over, and sliding or merging must not end a
        // level.
        EXPECT_TRUE(Manager()->Merges.empty()) << c.name;
        EXPECT_TRUE(levelEnds.empty()) << c.name;
    }
}

TEST_F(StackMoveTest, TheMergedTurretStandsWhereTheFirstCellEndedWithItsRotationAndNextTier) {
    ClearTurrets();
    Layout({"...", "...", "1..", "1.."});
    TurretDash* front = Manager()->PlatformsToMove()[0].Get();  // row 1: the one run into (laid out first)
    ASSERT_EQ(front->GetTransform().LocalPosition(), Cell(0, 1));
    Swipe(SwipeDirection::Up);
    Settle();
    ASSERT_EQ(Manager()->PlatformsToMove().size(), 1u);
    TurretDash* merged = Manager()->PlatformsToMove()[0].Get();
    EXPECT_EQ(merged->TurretTier(), TurretTier::TierTwo);
    // Both cells slide to row 3, the place the front one would reach alone, so the new turret
    // appears there and not in row 2 behind it.
    EXPECT_EQ(merged->GetTransform().LocalPosition(), Cell(0, 3));
    EXPECT_EQ(merged->newPosition(), Cell(0, 3));
    EXPECT_EQ(merged->GetTransform().Parent(), &Parent());
    const engine::Quaternion q = merged->GetTransform().Rotation();
    const engine::Quaternion p = platform->GetTransform().Rotation();
    // A quaternion and its negative describe the same rotation, so the size of the dot product is
    // compared with 1 instead of comparing components.
    EXPECT_NEAR(std::abs(glm::dot(q, p)), 1.0f, 1e-5f);
}

TEST_F(StackMoveTest, TwoQuickSwipesPlayAsTwoMovesTheSecondAfterTheFirstsMerges) {
    ClearTurrets();
    Layout({"...", "...", "11.", "..."});
    Swipe(SwipeDirection::Right);
    // No frame passes between the two swipes, so the first is still playing and the second has to
    // wait in the queue. The cells first become a two at the right wall, and that two then slides
    // up.
    Swipe(SwipeDirection::Up);
    EXPECT_TRUE(Moves().IsPlaying());
    ASSERT_EQ(Moves().QueuedMoves().size(), 1u);
    EXPECT_EQ(Moves().QueuedMoves()[0], SwipeDirections::Up);
    Settle();
    // Had the second move started before the merge, two tier-one cells would have slid up instead.
    EXPECT_EQ(Grid(), (Picture{"..2", "...", "...", "..."}));
}

TEST_F(StackMoveTest, DiagonalAndNoneSwipesChangeNothingNotEvenTheQueue) {
    ClearTurrets();
    Layout({"...", "...", "1..", "..."});
    for (SwipeDirection d : {SwipeDirection::None, SwipeDirection::UpRight, SwipeDirection::UpLeft,
                             SwipeDirection::DownRight, SwipeDirection::DownLeft}) {
        Swipe(d);
        EXPECT_FALSE(Moves().IsPlaying());
        EXPECT_TRUE(Moves().QueuedMoves().empty());
    }
    // Half a second or so of frames gives a move that started late the time to show itself in the
    // grid.
    Frames(30);
    EXPECT_EQ(Grid(), (Picture{"...", "...", "1..", "..."}));
}

TEST_F(StackMoveTest, TwoAdjacentEqualTiersAtTheWallMergeWithoutAnimation) {
    ClearTurrets();
    Layout({"1..", "1..", "...", "..."});
    // A copy of the list, because the merge changes the manager's own. The references do not keep
    // the cells alive: they turn false once the cells are destroyed, which the loop below relies
    // on.
    const std::vector<engine::Ref<TurretDash>> before = Manager()->PlatformsToMove();
    Swipe(SwipeDirection::Up);
    // The merge is already recorded before any frame has run, since the swipe itself decides on
    // it. Neither cell has to travel here: the front one is at the wall and the other is right
    // behind it.
    ASSERT_EQ(Manager()->Merges.size(), 1u);
    // Laid out front row first: the front cell is the one run into.
    EXPECT_EQ(Manager()->Merges[0].FirstPlatform.Get(), Manager()->PlatformsToMove()[0].Get());
    EXPECT_EQ(Manager()->Merges[0].SecondPlatform.Get(), Manager()->PlatformsToMove()[1].Get());
    // The empty move sequence completes at the next tween update: the merge is done in that very frame.
    Frame();
    EXPECT_FALSE(Moves().IsPlaying());
    for (const auto& old : before)
        EXPECT_FALSE(old) << "merged cells are destroyed";
    EXPECT_EQ(Grid(), (Picture{"2..", "...", "...", "..."}));
}

TEST_F(StackMoveTest, ACellAgainstTheWallIsNotAnimatedButItsTargetIsRewritten) {
    ClearTurrets();
    Layout({"1..", "...", "...", "..."});
    TurretDash* cell = Manager()->PlatformsToMove()[0].Get();
    // A target that no cell of the grid has, so the check after the swipe can only pass if the
    // swipe wrote a new one. No frame runs in between: the target is rewritten even for a cell
    // that stays put.
    cell->SetNewPosition({9, 9, 9});
    Swipe(SwipeDirection::Up);
    EXPECT_EQ(cell->newPosition(), Cell(0, 3));
    Frame();
    EXPECT_FALSE(Moves().IsPlaying());
    // With no slide there is no shake either, so the scale is untouched.
    EXPECT_EQ(cell->GetTransform().LocalScale(), engine::Vector3(2, 2, 2));
}

TEST_F(StackMoveTest, ARayBlockedByAnythingButACellOrWallLeavesThatCellInPlace) {
    ClearTurrets();
    Layout({"...", "...", "...", "11."});
    engine::SceneObject* crate = engine::SceneObject::Create("Crate", &Parent());
    // The crate stands in row 2 of the first lane, with row 1 still free behind it. The cell in
    // row 0 does not advance to row 1 but stays, while the neighbouring lane slides to the front
    // as usual.
    crate->GetTransform().SetLocalPosition(Cell(0, 2));
    crate->AddComponent<engine::BoxCollider>();
    Frame();
    Swipe(SwipeDirection::Up);
    Settle();
    EXPECT_EQ(Grid(), (Picture{".1.", "...", "...", "1.."}));
}

TEST_F(StackMoveTest, BulletsInFlightAndSpawnPointsNeverStopACell) {
    ClearTurrets();
    Layout({"...", "...", "...", "1.."});
    auto* generator = game->GetWorld().FindObjectOfType<PoolGenerator>();
    ASSERT_NE(generator, nullptr);
    PoolObject* bullet = nullptr;
    for (const auto& data : generator->pools) {
        // Bullet pools are recognised by the type of their template. If several match, each puts a
        // copy in the cell's way and the last is kept for the null check.
        if (dynamic_cast<Bullet*>(data.templateObject.Get()) != nullptr) {
            // Pooled objects are placed in world space, while Cell gives positions local to the
            // stack's parent, hence the conversion.
            bullet = PoolManager::Instance()->ReuseObject(
                data.templateObject.Get(), Parent().TransformPoint(Cell(0, 2)), engine::math::kIdentity);
        }
    }
    ASSERT_NE(bullet, nullptr);
    Frame();
    Swipe(SwipeDirection::Up);
    Settle();
    EXPECT_EQ(Grid(), (Picture{"1..", "...", "...", "..."}));
}

TEST_F(StackMoveTest, SpawnPointsFollowTheTurretsSlidingOverThem) {
    ClearTurrets();
    Layout({"...", "...", "...", "1.."});
    Frames(3);
    // Draws the first lane's occupied points as a string, front row first, followed by the count
    // over all lanes. Rows are two units apart from z = -3, so z = -3 gives index 3 - 0 = 3, the
    // last character, and z = 3 gives 3 - 3 = 0. The count would reveal a point taken in another
    // lane.
    auto occupied = [this] {
        std::string rows(4, '.');
        for (const auto& point : platform->SpawnPlaces()) {
            const engine::Vector3 p = point->GetTransform().LocalPosition();
            if (p.x == -2.0f && point->IsOccupied())
                rows[static_cast<size_t>(3 - std::lround((p.z + 3) / 2))] = 'x';
        }
        int total = 0;
        for (const auto& point : platform->SpawnPlaces())
            total += point->IsOccupied() ? 1 : 0;
        return rows + " " + std::to_string(total);
    };
    EXPECT_EQ(occupied(), "...x 1");
    Swipe(SwipeDirection::Up);
    std::vector<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        Frame();
        // Keeps a state only when it differs from the one before, so the list holds the sequence
        // of changes, however many frames each lasted.
        if (seen.empty() || seen.back() != occupied()) seen.push_back(occupied());
    }
    // Each cell frees as the turret leaves and is taken as it arrives; never more than two at once.
    EXPECT_EQ(seen.front(), "...x 1");
    EXPECT_EQ(seen.back(), "x... 1");
    for (const std::string& s : seen)
        EXPECT_LE(s.back() - '0', 2) << s;
    // The start and the end make two states. At least two more must lie between them, so a turret
    // that only freed its first point and took its last would fail.
    EXPECT_GE(seen.size(), 4u);
}

TEST_F(StackMoveTest, AMergeWhosePartnerAnEnemyDestroyedIsSkippedAndTheSurvivorMergesLater) {
    ClearTurrets();
    Layout({"...", "1..", "1..", "..."});
    Swipe(SwipeDirection::Up);
    ASSERT_EQ(Manager()->Merges.size(), 1u);
    TurretDash* first = Manager()->Merges[0].FirstPlatform.Get();
    TurretDash* second = Manager()->Merges[0].SecondPlatform.Get();
    // The front partner dies after the swipe has recorded the merge but before the slide is over,
    // so the recorded pair is incomplete when its turn comes.
    first->GetComponent<Turret>()->DestroyTurret();
    Settle();
    ASSERT_EQ(Manager()->PlatformsToMove().size(), 1u);
    EXPECT_EQ(Manager()->PlatformsToMove()[0].Get(), second);
    EXPECT_EQ(second->TurretTier(), TurretTier::TierOne);
    // The survivor still slides to row 3, where the pair was to meet, and keeps its tier.
    EXPECT_EQ(Grid(), (Picture{"1..", "...", "...", "..."}));
    EXPECT_TRUE(levelEnds.empty());
    // The survivor is an ordinary cell again: one that runs into it merges.
    Place(TurretTier::TierOne, 0, 0);
    Frame();
    Swipe(SwipeDirection::Up);
    Settle();
    EXPECT_EQ(Grid(), (Picture{"2..", "...", "...", "..."}));
}

TEST_F(StackMoveTest, TheFinishLaneStateQueuesSwipesUntilTheNextAcceptedOne) {
    ClearTurrets();
    Layout({"...", "...", "...", "1.."});
    Moves().SetInputState(InputState::FinishLane);
    Swipe(SwipeDirection::Up);
    Settle(20);
    EXPECT_EQ(Moves().QueuedMoves().size(), 1u);
    EXPECT_EQ(Grid(), (Picture{"...", "...", "...", "1.."}));
    Moves().SetInputState(InputState::ReadyToInput);
    // Going back to accepting input does not play what is queued: the swipe still waits after five
    // frames. It takes the next swipe to set the queue going, and the final corner shows that both
    // moves were played.
    Frames(5);
    EXPECT_EQ(Moves().QueuedMoves().size(), 1u);
    Swipe(SwipeDirection::Right);
    Settle();
    EXPECT_EQ(Grid(), (Picture{"..1", "...", "...", "..."}));
}

// A cell slides at 20 units a second, whatever the distance, then shakes its scale for 0.1 s; the move is
// over when the shake is. Steps of 1/100 s, so the times below hold to a frame or two.
TEST_F(StackMoveTest, ACellSlidesTwentyUnitsASecondThenShakesForATenthOfASecond) {
    constexpr float kStep = 0.01f;
    for (int row : {2, 1, 0}) {  // 2, 4 and 6 units from the front wall
        ClearTurrets();
        Layout({"...", "...", "...", "..."});
        TurretDash* cell = Place(TurretTier::TierOne, 0, row)->GetComponent<TurretDash>();
        Frame();
        const float start = cell->GetTransform().LocalPosition().z;
        const float distance = Cell(0, 3).z - start;
        // At 20 units a second the three distances take 0.1, 0.2 and 0.3 s.
        const float slide = distance / 20;
        Swipe(SwipeDirection::Up);
        // A negative time means not seen yet. The loop gives up after 2 s, and a value still at -1
        // then fails the checks below.
        float arrived = -1, over = -1, widest = 0, t = 0;
        bool halfway = false;
        while (over < 0 && t < 2) {
            Frame(kStep);
            t += kStep;
            const engine::Transform& at = cell->GetTransform();
            // Half a step of slack keeps rounding in the summed time from picking the frame after
            // the middle. For 6 units the middle is 0.15 s, and the first time past 0.145 is
            // taken.
            if (!halfway && t >= slide / 2 - kStep / 2) {
                halfway = true;
                // The tolerance is one frame's travel, 20 x 0.01 = 0.2 units.
                EXPECT_NEAR(at.LocalPosition().z, start + distance / 2, 20 * kStep) << "row " << row;
            }
            if (arrived < 0 && std::abs(at.LocalPosition().z - Cell(0, 3).z) < 1e-4f) arrived = t;
            // The scale is measured only from the arrival on, so this records the shake and not
            // something during the slide.
            if (arrived >= 0) widest = std::max(widest, glm::length(at.LocalScale() - engine::Vector3(2)));
            if (!Moves().IsPlaying()) over = t;
        }
        EXPECT_NEAR(arrived, slide, 1.5f * kStep) << "row " << row;
        EXPECT_NEAR(over - arrived, 0.1f, 2.5f * kStep) << "row " << row;
        EXPECT_GT(widest, 0.05f) << "row " << row << ": the cell shakes once it is there";
        // At most 0.5 on each of the three axes gives an offset of at most 0.5 x sqrt(3), about
        // 0.87, in length.
        EXPECT_LE(widest, 0.5f * std::sqrt(3.0f) + 1e-3f) << "row " << row;
        EXPECT_EQ(cell->GetTransform().LocalScale(), engine::Vector3(2)) << "row " << row;
    }
}

// Whoever kills a move's sequence before it ends (a level load kills every tween), the move still ends: the
// next queued swipe plays at once, and later swipes move as usual.
TEST_F(StackMoveTest, AMoveKilledEarlyStillEndsAndTheQueuedOnePlays) {
    ClearTurrets();
    Layout({"...", "...", "...", "1.."});
    TurretDash* cell = Manager()->PlatformsToMove()[0].Get();
    Swipe(SwipeDirection::Up);
    Swipe(SwipeDirection::Right);
    // 0.08 s at 20 units a second is about 1.6 of the 6 units, so the kill finds the cell between
    // two rows.
    Frames(8, 0.01f);  // under half way up
    ASSERT_TRUE(Moves().IsPlaying());
    ASSERT_EQ(Moves().QueuedMoves().size(), 1u);
    const float caught = cell->GetTransform().LocalPosition().z;
    ASSERT_GT(caught, Cell(0, 0).z);
    ASSERT_LT(caught, Cell(0, 2).z);

    // Killing ends the move within this call: the queued swipe is already playing before another
    // frame runs.
    engine::Tween::KillAll();
    EXPECT_TRUE(Moves().IsPlaying()) << "the queued move has started";
    EXPECT_TRUE(Moves().QueuedMoves().empty());
    Settle();
    EXPECT_FALSE(Moves().IsPlaying());
    EXPECT_NEAR(cell->GetTransform().LocalPosition().z, caught, 1e-4f) << "stopped where the kill caught it";
    EXPECT_NEAR(cell->GetTransform().LocalPosition().x, Cell(2, 0).x, 1e-4f) << "then slid right to the wall";
    EXPECT_EQ(cell->GetTransform().LocalScale(), engine::Vector3(2));

    // Killed with nothing queued: idle at once, and the next swipe is a move again.
    Swipe(SwipeDirection::Left);
    Frames(3, 0.01f);
    ASSERT_TRUE(Moves().IsPlaying());
    engine::Tween::KillAll();
    EXPECT_FALSE(Moves().IsPlaying());
    Swipe(SwipeDirection::Up);
    Settle();
    // Only z is checked, because the killed slide to the left leaves x wherever it was caught.
    // From such a spot between two cells a swipe still reaches the wall.
    EXPECT_NEAR(cell->GetTransform().LocalPosition().z, Cell(0, 3).z, 1e-4f);
    EXPECT_FALSE(Moves().IsPlaying());
}

// A level load completes every tween before it kills them: a move that recorded a merge carries it out.
TEST_F(StackMoveTest, AMoveCompletedAndKilledEarlyCarriesOutItsMerges) {
    ClearTurrets();
    Layout({"...", "...", "1..", "1.."});
    Swipe(SwipeDirection::Up);
    ASSERT_EQ(Manager()->Merges.size(), 1u);
    Frames(3, 0.01f);
    // Completing has to come before killing here. After 0.03 s neither cell has arrived, and
    // completion takes the move to its end, where the merge is done; the kill then finds the move
    // over.
    engine::Tween::CompleteAll();
    engine::Tween::KillAll();
    EXPECT_FALSE(Moves().IsPlaying());
    Frame();
    EXPECT_TRUE(Manager()->Merges.empty());
    EXPECT_EQ(Grid(), (Picture{"2..", "...", "...", "..."}));
}

}  // namespace
