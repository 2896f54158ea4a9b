/*
 * Tests tweens that move, scale, turn and shake transforms, by running an engine in small fixed
 * frames and comparing the pose with values worked out by hand. The fixture makes the objects and
 * steps time; each test starts its tweens, runs to a chosen moment and checks there. Rotations are
 * compared by the angle between them, so whole turns cancel out. The shake tests draw on the
 * engine's random numbers, which have to be reseeded before a trace can repeat.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/object/random.h"
#include "platform/object/scene_object.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Angle in degrees between two rotations, 0..180.
float Between(const Quaternion& a, const Quaternion& b) {
    return math::Angle(a, b);
}

class TweenTransformTest : public EngineTest {
protected:
    Transform& Make(const char* name = "o") { return SceneObject::Create(name)->GetTransform(); }
    // Steps in eighths, which floats hold exactly, then a shorter last frame: 0.3 runs as 0.125,
    // 0.125 and 0.05. The small margin keeps a rounding remainder from adding a frame.
    void Run(float seconds) {
        for (; seconds > 0.125f + 1e-6f; seconds -= 0.125f)
            Frame(0.125f);
        if (seconds > 1e-6f) Frame(seconds);
    }
};

TEST_F(TweenTransformTest, MovesAndScalesEndExactlyOnTheirTargets) {
    Transform& parent = Make("parent");
    parent.SetLocalPosition({10, 0, 0});
    Transform& t = SceneObject::Create("child", &parent)->GetTransform();
    Tween::Move(t, {0, 2, 0}, 0.5f);
    Tween::Scale(t, 2.0f, 0.25f).SetEase(Ease::OutElastic);
    Run(0.25f);
    EXPECT_EQ(t.LocalScale(), Vector3(2));
    Run(0.3f);
    EXPECT_NEAR(glm::distance(t.Position(), Vector3(0, 2, 0)), 0, 1e-5);
    // The parent sits at x = 10, so reaching world x = 0 takes a local x of -10.
    EXPECT_NEAR(t.LocalPosition().x, -10, 1e-5);
    // Delay and duration add up to 0.75 s, so the last of the six frames lands right on the end.
    Tween::LocalMove(t, {1, 1, 1}, 0.5f).SetDelay(0.25f);
    Run(0.75f);
    EXPECT_EQ(t.LocalPosition(), Vector3(1, 1, 1));
}

TEST_F(TweenTransformTest, RotationsGoTheShortWayOrBeyond360) {
    Transform& shortWay = Make("a");
    Transform& beyond = Make("b");
    Tween::LocalRotate(shortWay, {0, 0, 270}, 1.0f).SetEase(Ease::Linear);
    Tween::LocalRotate(beyond, {0, 0, 720}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Run(0.125f);
    // The short way to 270 is -90: an eighth of the way is -11.25; 720 over a second is 90 per eighth.
    EXPECT_NEAR(Between(shortWay.LocalRotation(), math::Euler(0, 0, -11.25f)), 0, 0.05f);
    EXPECT_NEAR(Between(beyond.LocalRotation(), math::Euler(0, 0, 90)), 0, 0.05f);
    Run(0.5f);
    // After 0.625 s the turn is 720 * 0.625 = 450 degrees, the same orientation as 90.
    EXPECT_NEAR(Between(beyond.LocalRotation(), math::Euler(0, 0, 450)), 0, 0.05f);
    Run(0.375f);
    EXPECT_NEAR(Between(shortWay.LocalRotation(), math::Euler(0, 0, 270)), 0, 0.05f);
    EXPECT_NEAR(Between(beyond.LocalRotation(), math::kIdentity), 0, 0.05f);
}

TEST_F(TweenTransformTest, AnEndlessIncrementalSpinAddsTheSameTurnEachCycle) {
    // A steady spin: +100 degrees about z per second, forever.
    Transform& t = Make();
    t.SetLocalEulerAngles({0, 0, 30});
    Tween::LocalRotate(t, t.LocalEulerAngles() + Vector3(0, 0, 100), 1.0f, RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    // Three and a half cycles add 350 degrees to the starting 30; 380 is the same orientation as
    // 20.
    Run(3.5f);
    EXPECT_NEAR(Between(t.LocalRotation(), math::Euler(0, 0, 30 + 350)), 0, 0.05f);
    EXPECT_EQ(Tween::Kill(&t), 1);
    EXPECT_EQ(Tween::TotalLive(), 0);
}

TEST_F(TweenTransformTest, BlendableRotationsAddUpAndRestartLoopsKeepTurning) {
    Transform& t = Make();
    // Both tweens turn the same transform, and each adds its own share instead of overwriting the
    // other: 90 + 45 = 135.
    Tween::BlendableRotateBy(t, {0, 0, 90}, 1.0f).SetEase(Ease::Linear);
    Tween::BlendableRotateBy(t, {0, 0, 45}, 0.5f).SetEase(Ease::Linear);
    Run(1.0f);
    EXPECT_NEAR(Between(t.LocalRotation(), math::Euler(0, 0, 135)), 0, 0.05f);
    // A sequence of one relative turn, restarting forever, spins on: 3 cycles of 120 are 360.
    Transform& spinner = Make("spinner");
    Tween::Sequence()
        .Append(Tween::BlendableRotateBy(spinner, {0, 120, 0}, 0.5f).SetEase(Ease::Linear))
        .SetLoops(-1);
    // 1.25 s is two and a half cycles of 0.5 s, so 2.5 * 120 = 300 degrees.
    Run(1.25f);
    EXPECT_NEAR(Between(spinner.LocalRotation(), math::Euler(0, 300, 0)), 0, 0.05f);
    Run(0.25f);
    EXPECT_NEAR(Between(spinner.LocalRotation(), math::kIdentity), 0, 0.05f);
}

// Records the scale over 12 ticks of 0.05 s. That is 0.6 s, past the 0.5 s shake, so the last
// samples show where it settles. A new object per call gives every trace the same start.
std::vector<Vector3> ShakeTrace(Engine& e, uint32_t seed) {
    e.GetRandom().Seed(seed);
    Transform& t = SceneObject::Create("shaken")->GetTransform();
    t.SetLocalScale(Vector3(2));
    Tween::ShakeScale(t, 0.5f, Vector3(0.5f), 10, 90, true);
    std::vector<Vector3> trace;
    for (int i = 0; i < 12; ++i) {
        e.Tick(0.05f);
        trace.push_back(t.LocalScale());
    }
    return trace;
}

TEST_F(TweenTransformTest, ScaleShakeEndsExactlyOnTheStartAndRepeatsWithTheSeed) {
    std::vector<Vector3> first = ShakeTrace(*game, 7);
    EXPECT_EQ(first.back(), Vector3(2));
    bool moved = false;
    // Leaves out the last two samples, taken at 0.55 and 0.6 s when the shake is over.
    for (size_t i = 0; i + 2 < first.size(); ++i) {
        const Vector3 offset = first[i] - Vector3(2);
        moved = moved || glm::length(offset) > 0.05f;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_LE(std::abs(offset[axis]), 0.5f + 1e-5f);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(ShakeTrace(*game, 7), first);
    EXPECT_NE(ShakeTrace(*game, 8), first);
}

TEST_F(TweenTransformTest, AShakeInASequenceAfterAMoveEndsOnTheCellsScale) {
    Transform& cell = Make("cell");
    cell.SetLocalScale(Vector3(2));
    bool completed = false;
    // The parts meet at 0.2 s and end at 0.3 s, both between frame edges, so one frame has to
    // finish the move and carry on into the shake.
    auto move = Tween::Sequence()
                    .Append(Tween::LocalMove(cell, {0, 0, 4}, 0.2f).SetEase(Ease::Linear))
                    .Append(Tween::ShakeScale(cell, 0.1f, 0.5f, 10, 90));
    Tween::Sequence().Join(move).OnComplete([&] { completed = true; });
    Run(0.5f);
    EXPECT_TRUE(completed);
    EXPECT_EQ(cell.LocalPosition(), Vector3(0, 0, 4));
    EXPECT_EQ(cell.LocalScale(), Vector3(2));
}

}  // namespace
