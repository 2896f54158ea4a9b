/*
 * Pins down when routines made by RoutineTemplate act, frame by frame: waits, repeats, lerps,
 * chains and motions of a transform. Most tests start a routine on the host, play frames of a
 * fixed length and compare the recorded values or frame numbers with ones worked out by hand.
 * Frame numbers count from 0, the frame in which a test begins, and several routines do their
 * first step there, inside the starting call. Later tests cover how routines end: stopped by their
 * item, with their host or target, or as links of a chain.
 */
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/ui/image.h"
#include "support/engine_fixture.h"
#include "utilities/routine_template.h"

using engine::Color;
using engine::Vector3;
using Settings = RoutineTemplate::Settings;

namespace {

class Host : public engine::Behaviour {};

// A graphic-like object with only a public colour.
class Tinted : public engine::Behaviour {
public:
    // The white start is what makes 1, 1, 1 the expected red, green and blue once only the alpha
    // has been changed.
    Color color = Color::White();
};

class RoutineTemplateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = engine::SceneObject::Create("host")->AddComponent<Host>();
    }
    int FrameNo() const { return engine::Time::Get().frameCount; }
    // Values applied by a lerp, in order.
    std::function<void(float)> Record() {
        // The callback writes into the fixture, so it stays valid as long as the routines that the
        // test plays.
        return [this](float v) { values.push_back(v); };
    }
    // ASSERT leaves just this helper when the sizes differ, which keeps the loop from reading past
    // the shorter list.
    void ExpectValues(const std::vector<float>& expected) {
        ASSERT_EQ(values.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(values[i], expected[i], 1e-5f) << "at " << i;
    }

    Host* host = nullptr;
    std::vector<float> values;
    std::vector<std::string> marks;
};

TEST_F(RoutineTemplateTest, WaitAndDoWithZeroTimeActsNoEarlierThanTheNextFrame) {
    int calls = 0;
    RoutineTemplate::WaitAndDoRoutine(host, 0, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Frame();
    EXPECT_EQ(calls, 1);
    int afterFrame = 0;
    // Requested in frame 1, so the action belongs to frame 2.
    RoutineTemplate::DoAfterNextFrameRoutine(host, [&] { afterFrame = FrameNo(); });
    Frames(2);
    EXPECT_EQ(afterFrame, 2);
}

TEST_F(RoutineTemplateTest, WaitAndDoStoppedThroughItsItemNeverActs) {
    bool acted = false;
    RoutineItem item = RoutineTemplate::WaitAndDoRoutine(host, 1, [&] { acted = true; });
    Frames(2, 0.25f);
    // Stopped at 0.5 s of the 1 s wait; the 2.5 s played afterwards would be ample for it to act.
    item.Stop();
    Frames(10, 0.25f);
    EXPECT_FALSE(acted);
    item.Stop();  // ended: nothing
    // An item that holds no routine may be stopped too.
    RoutineItem never;
    never.Stop();
}

TEST_F(RoutineTemplateTest, UnscaledWaitGoesOnWhilePausedAndIsAtLeastAMillisecond) {
    int at = -1;
    // With a scale of 0 scaled time stands still, so only a wait on unscaled time can end, here
    // after two frames of 0.25 s.
    engine::Time::Get().timeScale = 0;
    RoutineTemplate::WaitAndDoRoutineUnscaled(host, 0.5f, [&] { at = FrameNo(); });
    Frames(3, 0.25f);
    EXPECT_EQ(at, 2);
    int negative = -1;
    RoutineTemplate::WaitAndDoRoutineUnscaled(host, -1, [&] { negative = FrameNo(); });
    // The negative wait is raised to 1 ms: the first half millisecond is not enough, the second
    // completes it.
    Frame(0.0005f);
    EXPECT_EQ(negative, -1);
    Frame(0.0005f);
    EXPECT_EQ(negative, FrameNo());
}

TEST_F(RoutineTemplateTest, EndlessRepeatCallsAtOnceThenEveryInterval) {
    std::vector<std::pair<int, int>> calls;  // (index, frame)
    // One second is four frames, and index 0 falls in the starting call itself, before any wait.
    RoutineTemplate::RepeatRoutine(host, 1.0f, [&](int i) { calls.emplace_back(i, FrameNo()); });
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 0}}));
    Frames(8, 0.25f);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 0}, {1, 4}, {2, 8}}));
}

// Log lines are formatted, not concatenated: GCC 12 at -O3 reports a false -Wrestrict on "a" + std::string.
TEST_F(RoutineTemplateTest, CountedRepeatCallsAfterEachIntervalThenEnds) {
    std::vector<std::string> log;
    // Unlike the endless form, this one waits before its first call, hence frame 4 and not 0. The
    // end callback comes in the same frame as the last call, with no further wait.
    RoutineTemplate::RepeatRoutine(
        host, 3, 1.0f,
        [&](int i) { log.push_back(fmt::format("a{}@{}", i, FrameNo())); },
        [&] { log.push_back("e@" + std::to_string(FrameNo())); });
    Frames(16, 0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"a0@4", "a1@8", "a2@12", "e@12"}));
    bool ended = false;
    // With a count of 0 there is nothing to wait for: the end callback runs inside the starting
    // call.
    RoutineTemplate::RepeatRoutine(
        host, 0, 1.0f, [&](int) { FAIL(); }, [&] { ended = true; });
    EXPECT_TRUE(ended);
}

TEST_F(RoutineTemplateTest, RandomIntervalRepeatCallsBeforeEachWaitAndEndsAfterTheLast) {
    std::vector<int> frames;
    bool ended = false;
    // Equal ends make the random interval exactly 0.5 s, two frames. A wait also follows the last
    // call, so the routine called at 0, 2 and 4 ends at frame 6: not yet after five frames, but
    // before the seventh.
    RoutineTemplate::RepeatRoutine(
        host, 3, engine::Vector2{0.5f, 0.5f}, [&](int) { frames.push_back(FrameNo()); },
        [&] { ended = true; });
    EXPECT_EQ(frames, (std::vector<int>{0}));
    Frames(5, 0.25f);
    EXPECT_EQ(frames, (std::vector<int>{0, 2, 4}));
    EXPECT_FALSE(ended);
    Frames(2, 0.25f);
    EXPECT_TRUE(ended);
}

TEST_F(RoutineTemplateTest, LerpAppliesEachFrameAndEndsExactlyOnTheEndValue) {
    // Steps of 0.2 s over 0.5 s give 0.4, 0.8 and 1.2; the last is held to 1 so that the end value
    // is hit exactly.
    RoutineTemplate::LerpRoutine(host, 0.5f, 0.0f, 1.0f, Record());
    Frames(5, 0.2f);
    ExpectValues({0, 0.4f, 0.8f, 1});
}

TEST_F(RoutineTemplateTest, PingPongTurnsOnTheEndValueAndEndsOnTheStartValue) {
    // The Settings arguments are, in order: whether to apply the start value before the delay, the
    // delay, ping-pong, repeat, and the pause between cycles. A curve may follow.
    RoutineTemplate::LerpRoutine(host, 0.5f, 0.0f, 1.0f, Record(), nullptr,
                                 Settings(false, 0, true, false, 0));
    Frames(10, 0.2f);
    // The way back starts from the full end value: the 0.1 s of overshoot at the turn is not
    // carried over, so the next value is 0.6 and not 0.8.
    ExpectValues({0, 0.4f, 0.8f, 1, 0.6f, 0.2f, 0});
}

TEST_F(RoutineTemplateTest, RepeatWithIntervalEndsEachCyclePausesAndStartsOverFromTheStartValue) {
    std::vector<std::string> log;
    auto record = [&](float v) {
        // Rounding to whole tenths keeps float noise out of the log.
        log.push_back(std::to_string(FrameNo()) + ":" + std::to_string(std::lround(v * 10)));
    };
    auto onEnd = [&] { log.push_back(std::to_string(FrameNo()) + ":end"); };
    // The end callback comes once per cycle, before the pause and not after it.
    RoutineTemplate::LerpRoutine(host, 0.2f, 0.0f, 1.0f, record, onEnd,
                                 Settings(false, 0, false, true, 0.3f));
    Frames(6, 0.1f);
    // Cycle at frames 0-2, a 0.3 s pause (frames 3-5), the next cycle from 0 at frame 5.
    EXPECT_EQ(log, (std::vector<std::string>{"0:0", "1:5", "2:10", "2:end", "5:0", "6:5"}));
}

TEST_F(RoutineTemplateTest, ZeroOrNegativeTimeAppliesTheClosingValueWithoutDividingByZero) {
    // No time means no frames in between: one closing value is applied inside the call, and the
    // end callback follows there too. With ping-pong the closing value is the start value 2, not
    // 4.
    for (float time : {0.0f, -1.0f}) {
        values.clear();
        int ends = 0;
        RoutineTemplate::LerpRoutine(host, time, 2.0f, 4.0f, Record(), [&] { ++ends; });
        ExpectValues({4});
        EXPECT_EQ(ends, 1);
        values.clear();
        RoutineTemplate::LerpRoutine(host, time, 2.0f, 4.0f, Record(), nullptr,
                                     Settings(false, 0, true, false, 0));
        ExpectValues({2});
        Frames(3);
        for (float v : values)
            EXPECT_FALSE(std::isnan(v));
    }
}

TEST_F(RoutineTemplateTest, DelayWaitsFirstAndMayApplyTheStartValueOnceBeforeIt) {
    RoutineTemplate::LerpRoutine(host, 0.5f, 10.0f, 20.0f, Record(), nullptr,
                                 Settings(true, 0.5f, false, false, 0));
    // Applied during the call, before any delay has passed. The second 10 at 0.5 s is the lerp's
    // own first value.
    ExpectValues({10});
    Frame(0.25f);
    ExpectValues({10});
    Frame(0.25f);
    ExpectValues({10, 10});
    values.clear();
    // Without the first flag the target is left alone until the delay is over. The earlier lerp is
    // still alive, but with no frame played it adds nothing.
    RoutineTemplate::LerpRoutine(host, 0.5f, 10.0f, 20.0f, Record(), nullptr,
                                 Settings(false, 0.5f, false, false, 0));
    EXPECT_TRUE(values.empty());
}

TEST_F(RoutineTemplateTest, CurvesShapeTheFractionAndAMissingCurveIsLinear) {
    const AnimationCurve ease = RoutineTemplate::EaseInOutCurve();
    // Passing nullopt stands for no curve given.
    const AnimationCurve linear = Settings(false, 0, false, false, 0, std::nullopt).curve;
    for (float f : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        // The ease curve is 3f^2 - 2f^3, flat at both ends. At 0.25 that is 0.1875 - 0.03125 =
        // 0.15625, the second value expected from the lerp below.
        EXPECT_NEAR(ease.Evaluate(f), 3 * f * f - 2 * f * f * f, 1e-6f) << f;
        EXPECT_NEAR(linear.Evaluate(f), f, 1e-6f) << f;
    }
    RoutineTemplate::LerpRoutine(host, 1.0f, 0.0f, 1.0f, Record(), nullptr,
                                 Settings(false, 0, false, false, 0, RoutineTemplate::EaseInOutCurve()));
    Frames(4, 0.25f);
    ExpectValues({0, 0.15625f, 0.5f, 0.84375f, 1});
}

TEST_F(RoutineTemplateTest, VectorColourAndRotationLerpsEndOnTheirTargets) {
    Vector3 v{0};
    Color c;
    engine::Quaternion q;
    RoutineTemplate::LerpRoutine(host, 0.5f, Vector3{0}, Vector3{1, 2, 3}, [&](Vector3 x) { v = x; });
    RoutineTemplate::LerpRoutine(host, 0.5f, Color::Black(), Color(0.2f, 0.4f, 0.6f, 0.5f),
                                 [&](Color x) { c = x; });
    const engine::Quaternion target = engine::math::Euler(0, 90, 0);
    RoutineTemplate::LerpRoutine(host, 0.5f, engine::math::kIdentity, target,
                                 [&](engine::Quaternion x) { q = x; });
    Frame(0.25f);
    EXPECT_NEAR(v.y, 1.0f, 1e-5f);
    // Blending two rotations must still give a unit quaternion, or the half-way value would not be
    // a pure rotation.
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    Frames(2, 0.25f);
    // Exact comparisons: the last step has to apply the target itself, not a blend that only comes
    // close.
    EXPECT_EQ(v, (Vector3{1, 2, 3}));
    EXPECT_EQ(c, Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(q, target);
}

TEST_F(RoutineTemplateTest, ChainRunsStrictlyInTurnAndStoppingTheHeadStartsNoSuccessor) {
    std::vector<std::string> log;
    // The returned callback copies name, since the parameter is gone by the time the routine runs;
    // log lives in the test and is taken by reference.
    auto step = [&](std::string name) {
        return [&log, name, this](float k) {
            log.push_back(name + std::to_string(std::lround(k * 2)) + "@" + std::to_string(FrameNo()));
        };
    };
    // The bool says whether the routine starts at once. Only the head does; the others wait for
    // their predecessor.
    RoutineChainItem head = RoutineTemplate::LerpRoutine(host, true, 0.5f, step("a"));
    // Then returns the item just added, so the second call hangs c behind b and not behind the
    // head.
    head.Then(RoutineTemplate::LerpRoutine(host, false, 0.5f, step("b")))
        .Then(RoutineTemplate::LerpRoutine(host, false, 0.5f, step("c")));
    Frames(8, 0.25f);
    // Each lerp ends one frame after its last value (its interval wait of 0); the next starts in that frame.
    EXPECT_EQ(log, (std::vector<std::string>{"a0@0", "a1@1", "a2@2", "b0@3", "b1@4", "b2@5", "c0@6", "c1@7",
                                             "c2@8"}));
    ASSERT_NE(head.NextRoutine(), nullptr);
    // The link back holds the address of the head item itself, so it depends on head staying where
    // it is.
    EXPECT_EQ(head.NextRoutine()->ParrentRoutine(), &head);
    EXPECT_EQ(head.ParrentRoutine(), nullptr);

    log.clear();
    // Eight frames have been played, so the second chain counts from frame 8.
    RoutineChainItem stopped = RoutineTemplate::LerpRoutine(host, true, 0.5f, step("a"));
    stopped.Then(RoutineTemplate::LerpRoutine(host, false, 0.5f, step("b")))
        .Then(RoutineTemplate::LerpRoutine(host, false, 0.5f, step("c")));
    Frame(0.25f);
    stopped.Stop();
    Frames(8, 0.25f);
    // The head's own routine runs to its end; neither successor starts.
    EXPECT_EQ(log, (std::vector<std::string>{"a0@8", "a1@9", "a2@10"}));
}

TEST_F(RoutineTemplateTest, ThenHaltsAStartedItemWhichGoesOnWhereItStoppedWhenTheChainReachesIt) {
    std::vector<std::string> log;
    auto note = [&](std::string what) { log.push_back(what + "@" + std::to_string(FrameNo())); };
    RoutineChainItem head = RoutineTemplate::WaitAndDoRoutine(
        host, 1, [&] { note("head"); }, true);
    // No start flag is passed, so this one is already running when it is put into the chain, and
    // it has made its first call in frame 1.
    RoutineItem counted =
        RoutineTemplate::RepeatRoutine(host, 3, 0.25f, [&](int i) { note(fmt::format("r{}", i)); });
    Frame(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"r0@1"}));
    // Were it not halted here, r1 would come at frame 2. Instead it waits for the head, which ends
    // at 1 s, frame 4; the remaining call follows one interval later.
    head.Then(counted);
    Frames(8, 0.25f);
    // Halted after r0; resumed in the frame the head ended, just past the wait it was in.
    EXPECT_EQ(log, (std::vector<std::string>{"r0@1", "head@4", "r1@4", "r2@5"}));
}

TEST_F(RoutineTemplateTest, ChainItemKeepsItsSuccessorWhenTheHeadHandleIsDropped) {
    int ran = 0;
    {
        RoutineChainItem head = RoutineTemplate::DoAfterNextFrameRoutine(
            host, [&] { ++ran; }, true);
        // Both handles are gone after this block, so the running routine has to keep the successor
        // alive by itself. It acts in frame 1 and the successor in frame 2.
        head.Then(RoutineTemplate::DoAfterNextFrameRoutine(
            host, [&] { ++ran; }, false));
    }
    Frames(3);
    EXPECT_EQ(ran, 2);
}

TEST_F(RoutineTemplateTest, ASecondThenReplacesTheSuccessorWhileTheFirstStaysUsable) {
    std::vector<std::string> log;
    auto note = [&](std::string what) {
        return RoutineTemplate::DoAfterNextFrameRoutine(host, [&log, what] { log.push_back(what); }, false);
    };
    RoutineChainItem head = RoutineTemplate::DoAfterNextFrameRoutine(host, [&] { log.push_back("head"); }, true);
    RoutineChainItem& first = head.Then(note("first"));
    // The earlier successor was made without starting, and once replaced nothing starts it. That
    // is why neither it nor the item added after it shows up in the log.
    RoutineChainItem& second = head.Then(note("second"));
    // The first successor left the chain but is still a live item: chaining after it is safe.
    RoutineChainItem& afterFirst = first.Then(note("after first"));
    second.Then(note("after second"));
    EXPECT_EQ(head.NextRoutine(), &second);
    EXPECT_EQ(first.NextRoutine(), &afterFirst);
    EXPECT_EQ(afterFirst.ParrentRoutine(), &first);
    Frames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"head", "second", "after second"}));
}

TEST_F(RoutineTemplateTest, ChangeAlphaKeepsTheColourOfTheCallAndChangesOnlyAlpha) {
    auto* image = host->GetSceneObject().AddComponent<engine::Image>();
    image->color = Color(0.1f, 0.2f, 0.3f, 1.0f);
    // Only the target alpha is given; the colour is taken from the image when this is called.
    // Half-way from 1 to 0 the alpha is 0.5.
    RoutineTemplate::ChangeAlpha(host, 0.5f, image, 0.0f);
    Frame(0.25f);
    EXPECT_NEAR(image->color.a, 0.5f, 1e-5f);
    EXPECT_EQ(image->color.r, 0.1f);
    EXPECT_EQ(image->color.g, 0.2f);
    EXPECT_EQ(image->color.b, 0.3f);
    Frames(2, 0.25f);
    EXPECT_EQ(image->color, Color(0.1f, 0.2f, 0.3f, 0.0f));
    RoutineTemplate::ChangeColor(host, 0.5f, image, Color::Red());
    auto* plain = host->GetSceneObject().AddComponent<Tinted>();
    // ChangeAlpha needs only a public color, so it works on this component as well as on an image.
    // It runs beside the colour change of the image without disturbing it.
    RoutineTemplate::ChangeAlpha(host, 0.5f, plain, 0.25f);
    Frames(3, 0.25f);
    EXPECT_EQ(image->color, Color::Red());
    EXPECT_EQ(plain->color, Color(1, 1, 1, 0.25f));
}

TEST_F(RoutineTemplateTest, ScaleToReadsTheStartAtTheCallAndWritesOnlyTheChosenAxes) {
    engine::Transform& t = host->GetTransform();
    // Not started yet, but the start scale of 1, 1, 1 is already read here.
    auto item = RoutineTemplate::ScaleTo(host, false, Vector3{3, 3, 3}, 0.5f, RoutineTemplate::Axis::XZ);
    t.SetLocalScale(Vector3{2, 5, 2});  // after the call: neither the start nor the y axis follows the target
    item.Start();
    // Start writes the first value at once. The 2s on x and z go back to the remembered 1, while
    // y, outside the chosen axes, keeps the 5 set in between.
    EXPECT_EQ(t.LocalScale(), (Vector3{1, 5, 1}));
    Frames(3, 0.25f);
    EXPECT_EQ(t.LocalScale(), (Vector3{3, 5, 3}));
}

TEST_F(RoutineTemplateTest, MoveToWorksInWorldOrLocalSpaceOnTheChosenAxes) {
    auto* parent = engine::SceneObject::Create("parent");
    parent->GetTransform().SetPosition(Vector3{10, 0, 0});
    host->GetTransform().SetParent(&parent->GetTransform(), false);
    // Self means the target is in the parent's space: local x = 1 under a parent at x = 10 is 11
    // in the world.
    RoutineTemplate::MoveTo(host, Vector3{1, 2, 3}, 0.5f, RoutineTemplate::Axis::ALL, engine::Space::Self);
    Frames(3, 0.25f);
    EXPECT_EQ(host->GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
    // With no space given the target is in world space. Only y moves, so x stays 11 and z stays 3,
    // not the 0 of the target.
    RoutineTemplate::MoveTo(host, &host->GetTransform(), Vector3{0, 7, 0}, 0.5f, RoutineTemplate::Axis::Y);
    Frames(3, 0.25f);
    const Vector3 p = host->GetTransform().Position();
    EXPECT_NEAR(p.x, 11, 1e-4f);
    EXPECT_NEAR(p.y, 7, 1e-4f);
    EXPECT_NEAR(p.z, 3, 1e-4f);
}

TEST_F(RoutineTemplateTest, RotateAddsToTheCurrentAnglesAndGoesBeyondAFullTurn) {
    std::vector<float> yaw;
    // The angle itself has to be blended. Blending between start and end orientation would take
    // the short way and turn just 90 degrees.
    RoutineTemplate::Rotate(host, 1.0f, 0, 450, 0, RoutineTemplate::Axis::Y);
    for (int i = 0; i < 4; ++i) {
        Frame(0.25f);
        yaw.push_back(host->GetTransform().EulerAngles().y);
    }
    // 112.5 degrees a frame: the object turns a full turn and a quarter, ending at 90.
    EXPECT_NEAR(yaw[0], 112.5f, 1e-2f);
    EXPECT_NEAR(yaw[1], 225.0f, 1e-2f);
    EXPECT_NEAR(yaw[2], 337.5f, 1e-2f);
    EXPECT_NEAR(yaw[3], 90.0f, 1e-2f);
}

TEST_F(RoutineTemplateTest, MotionEndsQuietlyWhenItsTransformIsDestroyed) {
    auto* other = engine::SceneObject::Create("other");
    int ends = 0;
    // The routine belongs to the host, which lives on, but moves another object's transform.
    // Losing that target ends the routine, and the end callback is left out because the motion was
    // not completed.
    RoutineItem item = RoutineTemplate::ScaleTo(host, &other->GetTransform(), Vector3{2}, 1.0f,
                                                RoutineTemplate::Axis::ALL, [&] { ++ends; });
    Frame(0.25f);
    engine::Destroy(other);
    Frames(8, 0.25f);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(item.Handle().IsRunning());
}

TEST_F(RoutineTemplateTest, SwitchingTheHostOffEndsItsRoutinesForGood) {
    int calls = 0;
    RoutineTemplate::RepeatRoutine(host, 0.25f, [&](int) { ++calls; });
    Frame(0.25f);
    host->GetSceneObject().SetActive(false);
    host->GetSceneObject().SetActive(true);
    Frames(4, 0.25f);
    // One call at the start and one at 0.25 s. Off and on again within the same frame is enough to
    // end the routine; a survivor would have reached 6.
    EXPECT_EQ(calls, 2);
}

TEST_F(RoutineTemplateTest, AThousandLongChainOfInstantStepsRunsThroughWithoutExhaustingTheStack) {
    int ran = 0;
    // With a count of 0 each link ends as soon as it starts, so the thousand links follow one
    // another inside the single Start call below. Starting each from within its predecessor's end
    // would nest a thousand calls deep.
    auto instant = [&] {
        return RoutineTemplate::RepeatRoutine(
            host, false, 0, 1.0f, [](int) {}, [&] { ++ran; });
    };
    RoutineChainItem head = instant();
    // Then returns a reference to the item kept in the chain, so its address can serve as the new
    // tail.
    RoutineChainItem* tail = &head;
    for (int i = 0; i < 999; ++i)
        tail = &tail->Then(instant());
    head.Start();
    EXPECT_EQ(ran, 1000);
    int nested = 0;
    // A std::function lets the lambda call itself. It is captured by reference, so it must outlive
    // the suspended routines, as it does here.
    std::function<engine::Routine(int)> deep = [&](int depth) -> engine::Routine {
        if (depth > 0)
            co_await deep(depth - 1);
        else
            co_await engine::NextFrame();
        ++nested;
    };
    // Depths 1000 down to 0 make 1001 routines, each waiting for the next. The innermost waits for
    // a frame, so nothing is counted yet; a single frame must then finish the whole stack, from
    // the inside out.
    engine::StartRoutine(*host, deep(1000));
    EXPECT_EQ(nested, 0);
    Frame();
    EXPECT_EQ(nested, 1001);
}

}  // namespace
