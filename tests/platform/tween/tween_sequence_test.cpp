/*
 * Builds sequences out of tweens on plain floats, advances time with Run() and checks the values,
 * the noted callbacks and the number of live tweens. Linear easing makes a value follow directly
 * from the elapsed time, so the expected numbers can be worked out by hand. Callbacks add their
 * names to calls through Note(), which turns their order into a comparable list. A sequence has to
 * be filled before its first update, so the tests build it completely before the first Run() or
 * Frame().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/object/scene_object.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class SequenceTest : public EngineTest {
protected:
    float a = 0, b = 0;
    std::vector<std::string> calls;

    Tween Linear(float& v, float end, float duration) {
        // The getter and setter keep only this address, so the variable must live as long as the
        // tween.
        float* p = &v;
        return Tween::To([p] { return *p; }, [p](float x) { *p = x; }, end, duration).SetEase(Ease::Linear);
    }
    void Note(const std::string& s) { calls.push_back(s); }
    void Run(float seconds) {
        // Splits the time into frames of at most 0.2 seconds: Run(0.5f) makes frames of 0.2, 0.2
        // and about 0.1.
        for (; seconds > 0.2f; seconds -= 0.2f)
            Frame(0.2f);
        if (seconds > 0) Frame(seconds);
    }
};

TEST_F(SequenceTest, AppendJoinAndInsertPlaceItemsOnTheTimeline) {
    float c = 0;
    auto s = Tween::Sequence();
    s.Append(Linear(a, 10, 1.0f));  // 0 .. 1
    s.Append(Linear(b, 10, 1.0f));  // 1 .. 2
    s.Join(Linear(c, 10, 0.5f));    // 1 .. 1.5, with the last appended
    s.AppendInterval(0.5f);         // length 2.5
    s.InsertCallback(0.5f, [this] { Note("half"); });
    s.OnComplete([this] { Note("complete"); }).OnKill([this] { Note("kill"); });
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    Run(0.6f);
    EXPECT_NEAR(a, 6, 1e-4);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"half"}));
    Run(0.65f);  // 1.25
    EXPECT_EQ(a, 10.0f);
    // At 1.25 both b and c have run for 0.25: a quarter of b's second gives 2.5, half of c's 0.5
    // seconds gives 5.
    EXPECT_NEAR(b, 2.5f, 1e-4);
    EXPECT_NEAR(c, 5, 1e-4);
    Run(1.0f);  // 2.25: everything ended, the interval still runs
    EXPECT_EQ(b, 10.0f);
    EXPECT_EQ(c, 10.0f);
    EXPECT_TRUE(s.IsActive());
    Run(0.3f);
    EXPECT_EQ(calls, (std::vector<std::string>{"half", "complete", "kill"}));
    EXPECT_EQ(Tween::TotalLive(), 0);
}

TEST_F(SequenceTest, AnEmptySequenceCompletesAtTheNextUpdateBeforeItsKill) {
    auto s = Tween::Sequence().OnComplete([this] { Note("first"); });
    s.OnComplete([this] { Note("complete"); }).OnKill([this] { Note("kill"); });  // replaces the first
    EXPECT_TRUE(calls.empty());
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "kill"}));
}

TEST_F(SequenceTest, ASequenceOwnsItsChildren) {
    auto child =
        Linear(a, 10, 1.0f).OnKill([this] { Note("child.kill"); }).OnComplete([this] { Note("child.done"); });
    auto s = Tween::Sequence().SetDelay(0.5f).Append(child).OnKill([this] { Note("seq.kill"); });
    Run(0.4f);
    EXPECT_EQ(a, 0.0f) << "a child moves only with its sequence";
    EXPECT_FALSE(Tween::IsTweening(&a));
    child.Kill();  // nested: controlled through the sequence only
    // 0.7 seconds have passed, of which the delay takes 0.5, so the child is at 0.2 of its way to
    // 10. Its own Kill() had no effect.
    Run(0.3f);
    EXPECT_NEAR(a, 2, 1e-4);
    // The nested child counts as live beside its sequence.
    EXPECT_EQ(Tween::TotalLive(), 2);
    s.Kill();
    // Children are killed before their sequence, and a kill does not run the child's completion
    // callback.
    EXPECT_EQ(calls, (std::vector<std::string>{"child.kill", "seq.kill"}));
    EXPECT_FALSE(child.IsActive());
    EXPECT_EQ(Tween::TotalLive(), 0);
}

TEST_F(SequenceTest, NestedSequencesCompleteTogetherWithTheirCallbacksInOrder) {
    auto inner = Tween::Sequence().Append(Linear(a, 1, 0.5f)).OnComplete([this] { Note("inner"); });
    auto outer = Tween::Sequence().Append(inner).Append(Linear(b, 1, 0.5f).OnComplete([this] { Note("b"); }));
    outer.OnComplete([this] { Note("outer"); }).OnKill([this] { Note("outer.kill"); });
    Frame(0.3f);
    // At 0.3 the inner sequence is under way and b has not begun; completing still takes both to
    // their ends and runs the callbacks in timeline order, the outer one last.
    Tween::CompleteAll();
    Tween::KillAll();
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"inner", "b", "outer", "outer.kill"}));
    EXPECT_EQ(Tween::TotalLive(), 0);
}

TEST_F(SequenceTest, AFinishedChildStopsWritingSoALaterOneOnTheSameValueWins) {
    Tween::Sequence().Append(Linear(a, 1, 0.2f)).Append(Linear(a, 5, 0.2f));
    Run(0.3f);
    // The second tween runs from 0.2 to 0.4 and is halfway. It reads its start value when it
    // begins: from 1 to 5 gives 3, whereas a start of 0 read at Append() would give 2.5.
    EXPECT_NEAR(a, 3, 1e-4);
    Run(0.2f);
    EXPECT_EQ(a, 5.0f);
}

TEST_F(SequenceTest, ItemsAreTakenOnlyFreshAndBeforeTheFirstUpdate) {
    auto started = Linear(a, 1, 1.0f);
    auto s = Tween::Sequence();
    // This one frame both starts the lone tween and gives s its first update, which sets up the
    // first two refusals.
    Frame();
    s.Append(Linear(b, 1, 1.0f));  // too late: refused, the tween stays on its own
    auto t = Tween::Sequence();
    t.Append(started);  // already started on its own: refused
    t.Append(t);        // itself: refused
    EXPECT_FLOAT_EQ(t.Duration(), 0.0f);
    Frame();
    EXPECT_GT(b, 0.0f);
}

TEST_F(SequenceTest, ALoopedSequenceWithYoyoChildEndsOnTheStart) {
    // A flash: the child fades in and back out in two yoyo cycles inside a sequence.
    a = 0.25f;
    // Only the child loops; its two cycles of 0.5 seconds make the sequence one second long, with
    // the peak at 0.5.
    Tween::Sequence().Join(Linear(a, 1, 0.5f).SetLoops(2, LoopType::Yoyo)).OnComplete([this] {
        Note("done");
    });
    Run(0.5f);
    EXPECT_EQ(a, 1.0f);
    Run(0.6f);
    EXPECT_EQ(a, 0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
}

TEST_F(SequenceTest, RestartLoopsOfASequenceReplayItsChildrenAndCallbacks) {
    int calls_ = 0;
    auto s = Tween::Sequence().Append(Linear(a, 10, 1.0f)).AppendCallback([&] { ++calls_; }).SetLoops(3);
    // Each loop lasts one second, so 1.5 is the middle of the second loop: a has started over and
    // reached 5, and the callback at the loop's end has run once.
    Run(1.5f);
    EXPECT_NEAR(a, 5, 1e-3);
    EXPECT_EQ(calls_, 1);
    Run(2.0f);
    EXPECT_EQ(a, 10.0f);
    EXPECT_EQ(calls_, 3);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AChildWhoseTargetDiesStopsWhileTheSequenceGoesOn) {
    SceneObject* cell = SceneObject::Create("cell");
    Tween::Sequence()
        .Join(Tween::LocalMove(cell->GetTransform(), {4, 0, 0}, 1.0f))
        .Join(Linear(a, 1, 1.0f))
        .OnComplete([this] { Note("complete"); });
    // The cell is destroyed while its move is still running; the other child must still reach its
    // end and the sequence complete.
    Run(0.4f);
    Destroy(cell);
    Run(1.0f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete"}));
}

TEST_F(SequenceTest, KillingFromInsideAChildCallbackIsSafe) {
    // Declared before it is assigned because the callback captures it by reference; the callback
    // runs only during Run(), when s already holds the sequence.
    Sequence s;
    s = Tween::Sequence()
            .Append(Linear(a, 1, 0.2f).OnComplete([&] { s.Kill(); }))
            .Append(Linear(b, 1, 0.2f))
            .OnKill([this] { Note("kill"); });
    // Longer than both children together (0.4), so b staying at 0 shows that the second child
    // never ran after the kill.
    Run(0.6f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
    EXPECT_EQ(Tween::TotalLive(), 0);
}

}  // namespace
