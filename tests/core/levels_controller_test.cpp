#include <gtest/gtest.h>

#include "core/levels_controller.h"

namespace {

TEST(LevelsControllerTest, LoopingRuleMatchesTheDesignTable) {
    // Level n -> scene with 10 scenes, offset 0 and offset 3.
    struct Row {
        int level, f0, f3;
    };
    const Row rows[] = {{1, 1, 1},   {5, 5, 5},   {10, 10, 10}, {11, 1, 4},  {12, 2, 5},
                        {17, 7, 10}, {18, 8, 4},  {19, 9, 5},   {24, 4, 10}, {25, 5, 4}};
    for (const Row& r : rows) {
        EXPECT_EQ(LevelsController::AdjustLevelNumber(r.level, 10, 0), r.f0) << "level " << r.level;
        EXPECT_EQ(LevelsController::AdjustLevelNumber(r.level, 10, 3), r.f3) << "level " << r.level;
    }
}

TEST(LevelsControllerTest, EdgesOfTheRule) {
    for (int n : {1, 2, 7, 1000}) EXPECT_EQ(LevelsController::AdjustLevelNumber(n, 1, 0), 1);  // one scene
    for (int n : {10, 11, 12, 55}) EXPECT_EQ(LevelsController::AdjustLevelNumber(n, 10, 9), 10);  // offset C-1
    // Numbers below 1 (only the developer console can store them) play the first scene.
    for (int n : {0, -1, -2147483647 - 1}) EXPECT_EQ(LevelsController::AdjustLevelNumber(n, 10, 3), 1);
    EXPECT_EQ(LevelsController::AdjustLevelNumber(2147483647, 10, 0), 7);  // no overflow at the top
    EXPECT_EQ(LevelsController::AdjustLevelNumber(3, 0, 0), 0);           // nothing to load
    EXPECT_EQ(LevelsController::AdjustLevelNumber(12, 10, 25), 10);        // offset clamped to C-1
}

}  // namespace
