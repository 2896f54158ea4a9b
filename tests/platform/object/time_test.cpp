/*
 * Drives the engine with chosen frame lengths and reads the clock's fields afterwards, to show
 * which of them follow the time scale, the frame cap and the smoothing.
 */
#include <gtest/gtest.h>

#include "platform/object/time.h"
#include "support/engine_fixture.h"

using engine::Time;

namespace {

TEST_F(EngineTest, TimeScaleFreezesGameTimeButNotRealTime) {
    Time& t = game->GetTime();
    Frames(3, 0.1f);
    EXPECT_NEAR(t.time, 0.3f, 1e-5f);
    t.timeScale = 0;
    Frames(2, 0.1f);
    EXPECT_NEAR(t.time, 0.3f, 1e-5f);
    EXPECT_EQ(t.deltaTime, 0.0f);
    EXPECT_NEAR(t.unscaledTime, 0.5f, 1e-5f);
    EXPECT_EQ(t.frameCount, 5);
}

TEST_F(EngineTest, LongFramesAreCappedByMaximumDeltaTime) {
    Time& t = game->GetTime();
    t.maximumDeltaTime = 0.25f;
    t.timeScale = 2;
    Frame(2.0f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime, 0.25f);
    // The cap comes before the scale: 2 s is cut to 0.25, then doubled to 0.5. Only
    // realtimeSinceStartup keeps the full 2 s.
    EXPECT_FLOAT_EQ(t.deltaTime, 0.5f);
    EXPECT_NEAR(t.realtimeSinceStartup, 2.0, 1e-9);
}

TEST_F(EngineTest, SmoothedFrameTimeFollowsTheFrameTime) {
    Time& t = game->GetTime();
    Frames(100, 0.02f);
    EXPECT_NEAR(t.smoothDeltaTime, 0.02f, 1e-4f);
    Frame(0.05f);
    EXPECT_GT(t.smoothDeltaTime, 0.02f);
    EXPECT_LT(t.smoothDeltaTime, 0.05f);
}

}  // namespace
