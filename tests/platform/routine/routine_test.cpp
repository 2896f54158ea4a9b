/*
 * Drives the routine scheduler frame by frame and checks in which frame, and in which order,
 * coroutines attached to a behaviour go on. A test starts routines on a host, advances the engine
 * with hand-picked frame lengths, and compares the marks the routines wrote, mostly "name@frame",
 * with a literal list. Starting runs a routine up to its first wait at once; later steps come from
 * the resume phase of the following frames. Further tests cover what ends a routine early
 * (stopping, switching off, destroying, an error) and whether its coroutine frame is then
 * released. Most routines are lambdas whose captures stay in the closure, not in the coroutine
 * frame, so a closure has to outlive the routine it made.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/object/world.h"
#include "platform/routine/routine.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/storage/log.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class Host : public Behaviour {};

class RoutineTest : public EngineTest {
protected:
    // One test also calls this by hand to get a fresh engine for each of its cases. It replaces
    // object and host but leaves marks as they are, so such a caller has to clear them itself.
    void SetUp() override {
        EngineTest::SetUp();
        object = SceneObject::Create("host");
        host = object->AddComponent<Host>();
    }
    // Frame number (counted from 1) at which each mark was written.
    void Mark(const std::string& what) {
        // The frame count is read when the mark is written, so a step that runs inside
        // StartRoutine before the first frame is marked with 0, as in "a0@0".
        marks.push_back(what + "@" + std::to_string(Time::Get().frameCount));
    }

    SceneObject* object = nullptr;
    Host* host = nullptr;
    std::vector<std::string> marks;
};

using Marks = std::vector<std::string>;

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOnePerFrameInStartOrder) {
    // The name is taken by value, which copies it into the coroutine frame; a reference to the
    // caller's temporary would dangle after the first wait.
    auto ticker = [this](std::string name) -> Routine {
        for (int i = 0; i < 3; ++i) {
            Mark(name + std::to_string(i));
            co_await NextFrame();
        }
    };
    StartRoutine(*host, ticker("a"));
    StartRoutine(*host, ticker("b"));
    EXPECT_EQ(marks, (Marks{"a0@0", "b0@0"}));
    // Frames 1 and 2 write the marks for i = 1 and 2. The third is needed to resume from the last
    // wait and leave the loop, which writes nothing but brings the running count to 0.
    Frames(3);
    EXPECT_EQ(marks, (Marks{"a0@0", "b0@0", "a1@1", "b1@1", "a2@2", "b2@2"}));
    EXPECT_EQ(game->Routines().RunningCount(), 0);
}

// With frames of 0.25 s, frame 1 gives both waits 0.25 s. Frames 2 to 4 have scale 0: real time
// reaches 1 s in frame 4 while game time stays at 0.25 s, also through frames 5 to 14. With scale
// 1 again, frames 15 and 16 bring it to 0.75 s and frame 17 to 1 s.
TEST_F(RoutineTest, GameTimeWaitsFreezeAtTimeScaleZeroRealTimeWaitsGoOn) {
    auto waiter = [this](bool real) -> Routine {
        if (real)
            co_await WaitForSecondsRealtime(1);
        else
            co_await WaitForSeconds(1);
        Mark(real ? "real" : "game");
    };
    StartRoutine(*host, waiter(false));
    StartRoutine(*host, waiter(true));
    Frame(0.25f);
    Time::Get().timeScale = 0;
    Frames(3, 0.25f);
    EXPECT_EQ(marks, (Marks{"real@4"}));
    Frames(10, 0.25f);
    EXPECT_EQ(marks, (Marks{"real@4"}));
    Time::Get().timeScale = 1;
    Frames(2, 0.25f);
    EXPECT_EQ(marks, (Marks{"real@4"}));
    Frame(0.25f);
    EXPECT_EQ(marks, (Marks{"real@4", "game@17"}));
}

TEST_F(RoutineTest, WaitCountsFromTheFrameAfterItBeganAndZeroMeansNextFrame) {
    struct Case {
        float seconds, frame;
        int expectedFrame;
    };
    // A wait ends in the first frame at which enough time has passed: 0.5 s at 0.2 s per frame is
    // still short after two (0.4) and ends in the third (0.6). Three frames of 0.1 s have to count
    // as 0.3 s in spite of float rounding, or that case would take a fourth.
    for (const Case c : {Case{0, 0.1f, 1}, Case{0.3f, 0.1f, 3}, Case{1, 0.25f, 4}, Case{0.5f, 0.2f, 3}}) {
        marks.clear();
        // The engine is not restarted between cases, so frames are counted relative to this one;
        // the last case begins at frame 8 (1 + 3 + 4).
        const int start = Time::Get().frameCount;
        auto r = [&, start](float s) -> Routine {
            co_await WaitForSeconds(s);
            marks.push_back(std::to_string(Time::Get().frameCount - start));
        };
        StartRoutine(*host, r(c.seconds));
        // The limit of ten frames turns a wait that does not end into a failed comparison instead
        // of an endless loop.
        for (int i = 0; i < 10 && marks.empty(); ++i)
            Frame(c.frame);
        EXPECT_EQ(marks, (Marks{std::to_string(c.expectedFrame)})) << c.seconds << " s at " << c.frame;
    }
}

TEST_F(RoutineTest, WaitObjectsAreReusable) {
    auto r = [this]() -> Routine {
        // One const object is awaited three times, and each await has to measure its own 0.5 s,
        // two frames of 0.25 s. If the object remembered the end of its first wait, the second
        // await would finish too early.
        const WaitForSeconds halfSecond(0.5f);
        for (int i = 0; i < 3; ++i) {
            co_await halfSecond;
            Mark("tick");
        }
    };
    StartRoutine(*host, r());
    Frames(6, 0.25f);
    EXPECT_EQ(marks, (Marks{"tick@2", "tick@4", "tick@6"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineGoesOnInTheFrameItEnds) {
    RoutineHandle inner;
    // Captures `inner` by reference because the handle is filled in only after this routine has
    // started. The wait for one frame ahead of its use matters: during the start it is still
    // empty, and awaiting an empty handle goes on at once.
    auto waiter = [&]() -> Routine {
        co_await NextFrame();  // `inner` is started after this one, so it resumes later in the frame
        co_await inner;
        Mark("after");
        co_await inner;  // ended: at once
        Mark("again");
    };
    auto sleeper = [this]() -> Routine {
        co_await WaitForSeconds(1);
        Mark("inner");
    };
    StartRoutine(*host, waiter());
    inner = StartRoutine(*host, sleeper());
    // The sleeper reaches 1 s in frame 4. The waiter, earlier in start order, still goes on in
    // that same frame instead of in frame 5, and its second await of the ended routine costs no
    // frame either.
    Frames(4, 0.25f);
    EXPECT_EQ(marks, (Marks{"inner@4", "after@4", "again@4"}));
}

TEST_F(RoutineTest, AwaitingAStoppedOrEmptyRoutineGoesOn) {
    auto forever = []() -> Routine {
        for (;;)
            co_await NextFrame();
    };
    RoutineHandle target = StartRoutine(*host, forever());
    // The empty handle does not suspend, so "empty" is written within StartRoutine, and the same
    // first step runs on to the await of `target`.
    auto waiter = [&]() -> Routine {
        co_await RoutineHandle{};
        Mark("empty");
        co_await target;
        Mark("stopped");
    };
    StartRoutine(*host, waiter());
    EXPECT_EQ(marks, (Marks{"empty@0"}));
    Frame();
    // Stopping the target does not run the waiter from inside Stop(): that would have written
    // "stopped@1". The waiter goes on in the next frame.
    target.Stop();
    EXPECT_FALSE(target.IsRunning());
    Frame();
    EXPECT_EQ(marks, (Marks{"empty@0", "stopped@2"}));
}

// Awaits itself depth times and waits one frame at the bottom, so a single started routine holds
// depth + 1 nested coroutine frames. `deepest` is a reference kept in all of them and must outlive
// the whole chain.
Routine Countdown(int depth, int& deepest) {
    deepest = std::max(deepest, depth);
    if (depth == 0) {
        co_await NextFrame();
        co_return;
    }
    co_await Countdown(depth - 1, deepest);
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndBeforeTheCallerGoesOnEvenThousandsDeep) {
    int deepest = 0;
    auto outer = [&]() -> Routine {
        // Awaiting a Routine directly runs it as part of this one, without a StartRoutine call or
        // a handle of its own. The descent to depth 0 happens within the current step, which is
        // why `deepest` is already 1000 when StartRoutine returns.
        co_await Countdown(1000, deepest);
        Mark("done");
        co_await Countdown(20000, deepest);
        Mark("deeper");
    };
    RoutineHandle h = StartRoutine(*host, outer());
    EXPECT_EQ(deepest, 1000);
    EXPECT_TRUE(marks.empty());
    // This one frame unwinds the first chain, writes "done" and descends the 20000 levels of the
    // second, all in a single resume. Neither direction may take native stack per level, or such a
    // depth could exhaust it.
    Frame();
    EXPECT_EQ(marks, (Marks{"done@1"}));
    EXPECT_EQ(deepest, 20000);
    Frame();
    EXPECT_EQ(marks, (Marks{"done@1", "deeper@2"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, StopEndsOneRoutineAndReleasesItsFrame) {
    // The routine's parameter becomes the sole owner of this value once it is moved in, so `watch`
    // expires exactly when the coroutine frame is destroyed. Keeping a copy in the test would hide
    // a frame that was not released.
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    auto holder = [](std::shared_ptr<int> keep) -> Routine {
        for (;;) {
            ++*keep;
            co_await NextFrame();
        }
    };
    RoutineHandle a = StartRoutine(*host, holder(std::move(alive)));
    RoutineHandle b = StartRoutine(*host, holder(std::make_shared<int>(0)));
    Frame();
    EXPECT_TRUE(a.IsRunning());
    // Between two frames the routine is suspended, so its coroutine frame is released within
    // Stop() itself; the checks below run without another Frame().
    a.Stop();
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(watch.expired());
    a.Stop();  // ended: nothing
    EXPECT_TRUE(b.IsRunning());
    StopAllRoutines(*host);
    EXPECT_FALSE(b.IsRunning());
}

TEST_F(RoutineTest, ARoutineMayStopItselfOrSwitchItsHostOff) {
    RoutineHandle self;
    // `self` is assigned after StartRoutine returns, so the first wait has to come before its use.
    // Stopping from inside does not cut the running step short: it goes on to the next co_await
    // and is not resumed from there.
    auto stopper = [&]() -> Routine {
        co_await NextFrame();
        self.Stop();
        Mark("rest of the step");
        co_await NextFrame();
        Mark("never");
    };
    self = StartRoutine(*host, stopper());
    auto switcher = [this]() -> Routine {
        co_await NextFrame();
        // Switching the object off ends the routines of its host, this one included. `stopper` was
        // started earlier and so has already written its mark in this frame.
        object->SetActive(false);
        co_await NextFrame();
        Mark("never either");
    };
    RoutineHandle other = StartRoutine(*host, switcher());
    Frames(3);
    EXPECT_EQ(marks, (Marks{"rest of the step@1"}));
    EXPECT_FALSE(other.IsRunning());
}

TEST_F(RoutineTest, ARoutineThatStopsItselfAndWaitsAFrameStillReleasesItsFrame) {
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    RoutineHandle self;
    auto stopper = [&](std::shared_ptr<int> keep) -> Routine {
        for (;;) {
            co_await NextFrame();
            ++*keep;
            // The count goes up once per frame, so the stop comes in frame 2. The coroutine is
            // still running at that moment and its frame cannot be destroyed yet; the release has
            // to follow once the loop reaches its next wait, still within frame 2.
            if (*keep == 2) self.Stop();
        }
    };
    self = StartRoutine(*host, stopper(std::move(alive)));
    Frames(2);
    EXPECT_FALSE(self.IsRunning());
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(game->Routines().RunningCount(), 0);
}

// Routines that have waited frames for a while are resumed by the scheduler's shortest path; what another
// routine does to them from inside that path must still reach them in the same frame.
TEST_F(RoutineTest, LongRunningFrameWaitersSeeStopsAndSwitchesMadeDuringTheSameResumePhase) {
    struct Case {
        const char* name;
        // Run by the first routine in frame 4; `mine`/`theirs` are the first and the third routine.
        std::function<void(RoutineHandle& mine, RoutineHandle& theirs, SceneObject& theirObject)> act;
        // Marks from frames 3 to 5. Frames 1 and 2 write none, as they serve just to let the
        // routines become long-running waiters.
        Marks expected;
        bool firstRunning, thirdRunning;
    };
    // The first routine writes its own mark before it acts, so "a@4" appears in every case, even
    // where it stops itself and "a@5" is missing. "c" comes later in the frame, so stopping it, or
    // switching off or destroying its host, already removes "c@4". Disabling just the behaviour
    // removes nothing.
    const std::vector<Case> cases = {
        {"stops a later one",
         [](RoutineHandle&, RoutineHandle& t, SceneObject&) { t.Stop(); },
         {"a@3", "b@3", "c@3", "a@4", "b@4", "a@5", "b@5"},
         true,
         false},
        {"stops itself",
         [](RoutineHandle& m, RoutineHandle&, SceneObject&) { m.Stop(); },
         {"a@3", "b@3", "c@3", "a@4", "b@4", "c@4", "b@5", "c@5"},
         false,
         true},
        {"switches a later host off",
         [](RoutineHandle&, RoutineHandle&, SceneObject& o) { o.SetActive(false); },
         {"a@3", "b@3", "c@3", "a@4", "b@4", "a@5", "b@5"},
         true,
         false},
        {"disables only a later behaviour",
         [](RoutineHandle&, RoutineHandle&, SceneObject& o) { o.GetComponent<Host>()->SetEnabled(false); },
         {"a@3", "b@3", "c@3", "a@4", "b@4", "c@4", "a@5", "b@5", "c@5"},
         true,
         true},
        {"destroys a later host",
         [](RoutineHandle&, RoutineHandle&, SceneObject& o) { Destroy(&o); },
         {"a@3", "b@3", "c@3", "a@4", "b@4", "a@5", "b@5"},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine per case: frames count from 1 again.
        TearDown();
        SetUp();
        marks.clear();
        auto alive = std::make_shared<int>(0);
        std::weak_ptr<int> watch = alive;
        // The third routine gets an object of its own, so that switching it off or destroying it
        // leaves the first two routines alone.
        SceneObject* theirObject = SceneObject::Create("theirs");
        Host* theirHost = theirObject->AddComponent<Host>();
        RoutineHandle mine, theirs;
        auto ticker = [&](std::string name, std::shared_ptr<int> keep) -> Routine {
            for (;;) {
                co_await NextFrame();
                if (Time::Get().frameCount >= 3) Mark(name);
                // Only the first routine is given a `keep`, so it alone acts, once, in frame 4.
                // The handles are captured by reference and have been filled in long before that.
                if (keep && Time::Get().frameCount == 4) c.act(mine, theirs, *theirObject);
            }
        };
        mine = StartRoutine(*host, ticker("a", std::move(alive)));
        RoutineHandle middle = StartRoutine(*host, ticker("b", nullptr));
        theirs = StartRoutine(*theirHost, ticker("c", nullptr));
        Frames(5);
        EXPECT_EQ(marks, c.expected);
        EXPECT_EQ(mine.IsRunning(), c.firstRunning);
        // `keep` lives in the first routine's coroutine frame, so it must be gone exactly in the
        // case where that routine stopped itself.
        EXPECT_EQ(watch.expired(), !c.firstRunning);
        EXPECT_EQ(theirs.IsRunning(), c.thirdRunning);
        EXPECT_TRUE(middle.IsRunning());
        // The routines refer to this case's locals: they end with it.
        StopAllRoutines(*host);
        // This routine belongs to another host and is not covered by the call above. It is stopped
        // through its handle, not through `theirHost`, which one of the cases has destroyed; on an
        // ended routine the stop does nothing.
        theirs.Stop();
    }
}

TEST_F(RoutineTest, ASecondResumePhaseInOneFrameResumesNoFrameWaitAgain) {
    int resumes = 0;
    auto ticker = [&]() -> Routine {
        for (;;) {
            ++resumes;
            co_await NextFrame();
        }
    };
    StartRoutine(*host, ticker());
    StartRoutine(*host, ticker());
    Frames(4);
    // Two routines with one step inside StartRoutine and four in the frames make 2 * 5 resumes.
    EXPECT_EQ(resumes, 2 * 5);
    // The frame count has not moved since these waits began, so a further resume phase must pass
    // them over; the next real frame adds one resume for each routine.
    game->Routines().ResumeAll();
    EXPECT_EQ(resumes, 2 * 5);
    Frame();
    EXPECT_EQ(resumes, 2 * 6);
}

TEST_F(RoutineTest, SwitchingTheObjectOffOrDestroyingItEndsItsRoutinesForGood) {
    auto forever = [this](std::string name) -> Routine {
        for (;;) {
            co_await NextFrame();
            Mark(name);
        }
    };
    SceneObject* child = SceneObject::Create("child", &object->GetTransform());
    Host* childHost = child->AddComponent<Host>();
    Host* other = SceneObject::Create("other")->AddComponent<Host>();
    RoutineHandle onParent = StartRoutine(*host, forever("parent"));
    RoutineHandle onChild = StartRoutine(*childHost, forever("child"));
    RoutineHandle onOther = StartRoutine(*other, forever("other"));
    // The child is attached to this object's transform, so its routine ends too. Both end within
    // the call, with no frame in between, and switching the object on again does not bring them
    // back.
    object->SetActive(false);
    EXPECT_FALSE(onParent.IsRunning());
    EXPECT_FALSE(onChild.IsRunning());
    object->SetActive(true);
    Frame();
    EXPECT_EQ(marks, (Marks{"other@1"}));
    Destroy(&other->GetSceneObject());
    EXPECT_FALSE(onOther.IsRunning());
    Frame();
    EXPECT_EQ(marks, (Marks{"other@1"}));
}

TEST_F(RoutineTest, DisablingOnlyTheBehaviourKeepsItsRoutinesDestroyingItEndsThem) {
    auto forever = []() -> Routine {
        for (;;)
            co_await NextFrame();
    };
    RoutineHandle h = StartRoutine(*host, forever());
    host->SetEnabled(false);
    Frame();
    EXPECT_TRUE(h.IsRunning());
    // A disabled behaviour on an active object still accepts new routines; it is the object being
    // off that gets a start refused.
    RoutineHandle second = StartRoutine(*host, forever());
    EXPECT_TRUE(second.IsRunning());
    host->SetEnabled(true);
    Destroy(host);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(second.IsRunning());
}

TEST_F(RoutineTest, DisabledHostSwitchedOffStillEndsItsRoutines) {
    auto forever = []() -> Routine {
        for (;;)
            co_await NextFrame();
    };
    RoutineHandle h = StartRoutine(*host, forever());
    host->SetEnabled(false);
    object->SetActive(false);
    // The frame is needed here, unlike with an enabled host: the end of the routine is found when
    // the scheduler next looks at it, not inside SetActive.
    Frame();
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, StartingOnAnInactiveOrDestroyedHostIsRefusedWithOneWarning) {
    bool ran = false;
    // Calling this merely creates the coroutine; its body does not begin until the scheduler runs
    // it. A refused start therefore leaves `ran` false and gives back an empty handle.
    auto r = [&]() -> Routine {
        ran = true;
        co_return;
    };
    object->SetActive(false);
    RoutineHandle h = StartRoutine(*host, r());
    EXPECT_FALSE(h);
    EXPECT_FALSE(ran);
    int warnings = 0;
    for (const auto& e : Log::Recent())
        warnings += e.level == LogLevel::Warning ? 1 : 0;
    EXPECT_EQ(warnings, 1);
    object->SetActive(true);
    Destroy(host);
    EXPECT_FALSE(StartRoutine(*host, r()));
    EXPECT_FALSE(ran);
}

TEST_F(RoutineTest, ARoutineStartedWhileResumingRunsItsFirstStepAtOnceThenFromTheNextFrame) {
    auto child = [this]() -> Routine {
        Mark("child first");
        co_await NextFrame();
        Mark("child second");
    };
    auto parent = [&]() -> Routine {
        co_await NextFrame();
        // The child's first step runs nested inside the parent's, so its mark comes before
        // "parent". Although the child was added in the middle of the resume phase, that phase
        // does not resume it again: its second step belongs to frame 2.
        StartRoutine(*host, child());
        Mark("parent");
    };
    StartRoutine(*host, parent());
    Frames(2);
    EXPECT_EQ(marks, (Marks{"child first@1", "parent@1", "child second@2"}));
}

TEST_F(RoutineTest, AnErrorInsideARoutineIsLoggedAndEndsOnlyThatRoutine) {
    auto thrower = [this]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
        Mark("never");
    };
    auto outer = [&]() -> Routine {
        // The throwing routine is nested, so its error ends the whole started routine: `outer`
        // does not go on after this await and its handle stops running. `fine`, next in start
        // order, still gets its step in the same frame.
        co_await thrower();
        Mark("never either");
    };
    auto fine = [this]() -> Routine {
        co_await NextFrame();
        Mark("fine");
    };
    RoutineHandle h = StartRoutine(*host, outer());
    StartRoutine(*host, fine());
    Frame();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(marks, (Marks{"fine@1"}));
    EXPECT_TRUE(Log::Contains("Routine ended by an error: boom", LogLevel::Error));
}

TEST_F(RoutineTest, ASharedRoutineKeepsItsPlaceWhenStoppedAndGoesOnWhenStartedAgain) {
    auto steps = [this]() -> Routine {
        for (int i = 0; i < 4; ++i) {
            Mark("step" + std::to_string(i));
            co_await WaitForSeconds(10);
        }
    };
    // The shared object keeps the coroutine and its place; a start only takes hold of it for a
    // while. Stopping such a run gives up the current wait but not the progress made, so the next
    // start goes straight on to the following step.
    SharedRoutine shared(steps());
    RoutineHandle first = StartRoutine(*host, shared);
    Frame();
    first.Stop();
    EXPECT_EQ(marks, (Marks{"step0@0"}));
    RoutineHandle second = StartRoutine(*host, shared);  // continues after the abandoned wait
    EXPECT_EQ(marks, (Marks{"step0@0", "step1@1"}));
    // While it is held, another start waits for it to be let go.
    RoutineHandle third = StartRoutine(*host, shared);
    Frame();
    second.Stop();
    // The third start takes over in the frame after the second was stopped, not inside Stop(),
    // hence "step2@3" rather than "step2@2".
    Frame();
    EXPECT_EQ(marks, (Marks{"step0@0", "step1@1", "step2@3"}));
    third.Stop();
    StartRoutine(*host, shared);
    // The start above wrote step 3 at once and then waits 10 s, which takes 20 of these 40 frames.
    // Starting the finished routine once more runs nothing, so the marks stay at four.
    Frames(40, 0.5f);
    EXPECT_TRUE(shared.IsFinished());
    RoutineHandle after = StartRoutine(*host, shared);
    EXPECT_FALSE(after.IsRunning());
    EXPECT_EQ(marks.size(), 4u);
}

TEST_F(RoutineTest, SharedRoutinesMadeAfterOthersEndedRunOnlyTheirOwnFrames) {
    // Dropped unfinished, a shared routine destroys its frames; the next ones reuse its room and start
    // from their own beginning, nested frames included.
    int destroyed = 0;
    // Lives as a local in a coroutine frame, so the count goes up once for each frame destroyed,
    // whether the routine ran to its end or was dropped halfway.
    struct Guard {
        int* count;
        ~Guard() { ++*count; }
    };
    auto inner = [this, &destroyed](std::string name) -> Routine {
        Guard guard{&destroyed};
        Mark(name + ".inner");
        co_await WaitForSeconds(10);
        Mark(name + ".after");
    };
    // Keeps its own copy of `inner`, and passes the name on by value so that both coroutine frames
    // hold one of their own.
    auto outer = [this, &destroyed, inner](std::string name) -> Routine {
        Guard guard{&destroyed};
        co_await inner(name);
        Mark(name + ".done");
    };
    for (int round = 0; round < 3; ++round) {
        const std::string name = "r" + std::to_string(round);
        SharedRoutine shared(outer(name));
        RoutineHandle run = StartRoutine(*host, shared);
        Frame();
        run.Stop();
        EXPECT_EQ(marks.back(), name + ".inner@" + std::to_string(round)) << "only its own first step ran";
    }
    // Three rounds, each dropping one outer and one inner frame. The last routine runs to its end
    // and adds two more, which makes the 8 below.
    EXPECT_EQ(destroyed, 6) << "each dropped shared routine destroyed its outer and inner frame";
    SharedRoutine last(outer("last"));
    StartRoutine(*host, last);
    Frames(60, 0.25f);
    EXPECT_TRUE(last.IsFinished());
    ASSERT_EQ(marks.size(), 6u);
    EXPECT_EQ((Marks(marks.begin(), marks.begin() + 4)),
              (Marks{"r0.inner@0", "r1.inner@1", "r2.inner@2", "last.inner@3"}));
    // The frame number is cut off here, since the point is which step ran and not when; the 60
    // frames of 0.25 s give 15 s, enough for the wait of 10.
    EXPECT_EQ(marks[4].substr(0, marks[4].find('@')), "last.after");
    EXPECT_EQ(marks[5].substr(0, marks[5].find('@')), "last.done");
    EXPECT_EQ(destroyed, 8);
}

TEST_F(RoutineTest, SleepersWakeInStartOrderAmongRoutinesWaitingFrames) {
    auto sleeper = [this](std::string name, float seconds) -> Routine {
        co_await WaitForSeconds(seconds);
        Mark(name);
    };
    auto ticker = [this]() -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            Mark("tick");
        }
    };
    StartRoutine(*host, sleeper("late", 0.5f));
    StartRoutine(*host, ticker());
    StartRoutine(*host, sleeper("early", 0.25f));
    StartRoutine(*host, sleeper("same", 0.5f));
    // Counts the three timed waits but not the ticker, which waits for the next frame.
    EXPECT_EQ(game->Routines().SleepingCount(), 3);
    Frames(2, 0.25f);
    // Within a frame, start order decides, not the kind or length of the wait: in frame 2 "late"
    // comes before the tick and "same" after it, although both slept 0.5 s.
    EXPECT_EQ(marks, (Marks{"tick@1", "early@1", "late@2", "tick@2", "same@2"}));
    EXPECT_EQ(game->Routines().SleepingCount(), 0);
}

TEST_F(RoutineTest, ARoutineWokenLateKeepsItsStartOrderAfterStoppingTheLastOne) {
    // `waiter` goes on after `target` ended later in the same phase and stops `last`, the last routine of
    // the frame's list; from the next frame on it must still come before `ticker`, started after it.
    RoutineHandle target, last;
    auto waiter = [&]() -> Routine {
        co_await NextFrame();
        // In frame 1 this routine is resumed first and suspends here, `ticker` writes its mark,
        // and the end of `target` lets it go on in the same frame. That is why "ticker@1" comes
        // first while "waiter" leads in frames 2 and 3.
        co_await target;
        last.Stop();
        for (;;) {
            co_await NextFrame();
            Mark("waiter");
        }
    };
    auto ticker = [this]() -> Routine {
        for (;;) {
            co_await NextFrame();
            Mark("ticker");
        }
    };
    auto ender = []() -> Routine { co_await NextFrame(); };
    auto forever = []() -> Routine {
        for (;;)
            co_await NextFrame();
    };
    StartRoutine(*host, waiter());
    StartRoutine(*host, ticker());
    target = StartRoutine(*host, ender());
    last = StartRoutine(*host, forever());
    Frame();
    EXPECT_FALSE(last.IsRunning());
    Frames(2);
    EXPECT_EQ(marks, (Marks{"ticker@1", "waiter@2", "ticker@2", "waiter@3", "ticker@3"}));
}

TEST_F(RoutineTest, AStoppedSleeperLeavesNothingThatWakesALaterRoutine) {
    // The stopped routine's slot is taken by the next one; its old wake time must not wake the new one.
    auto sleeper = [this](std::string name, float seconds) -> Routine {
        co_await WaitForSeconds(seconds);
        Mark(name);
    };
    for (int i = 0; i < 200; ++i)
        StartRoutine(*host, sleeper("stopped", 0.5f)).Stop();
    EXPECT_EQ(game->Routines().SleepingCount(), 0);
    StartRoutine(*host, sleeper("later", 2.0f));
    // These frames add up to 1 s, well past the 0.5 s of the stopped sleepers, so a wake time left
    // behind would show here. The new routine is due after 2 s, in frame 8.
    Frames(4, 0.25f);
    EXPECT_TRUE(marks.empty());
    Frames(4, 0.25f);
    EXPECT_EQ(marks, (Marks{"later@8"}));
    EXPECT_EQ(game->Routines().RunningCount(), 0);
}

TEST_F(RoutineTest, ASleeperOnADisabledHostStillEndsWhenItsObjectIsSwitchedOff) {
    // A disabled behaviour gets no disable hook when its object goes off: the routine must be looked at.
    for (const bool disableFirst : {true, false}) {
        auto sleeper = [this]() -> Routine {
            co_await WaitForSeconds(100);
            Mark("woke");
        };
        if (disableFirst) host->SetEnabled(false);
        RoutineHandle h = StartRoutine(*host, sleeper());
        Frame();
        if (!disableFirst) host->SetEnabled(false);
        Frame();
        EXPECT_TRUE(h.IsRunning()) << disableFirst;
        object->SetActive(false);
        Frame();
        EXPECT_FALSE(h.IsRunning()) << disableFirst;
        EXPECT_EQ(game->Routines().SleepingCount(), 0) << disableFirst;
        object->SetActive(true);
        host->SetEnabled(true);
    }
    EXPECT_TRUE(marks.empty());
}

TEST_F(RoutineTest, ASleeperOnADisabledHostKeepsItsTime) {
    auto sleeper = [this]() -> Routine {
        co_await WaitForSeconds(1);
        Mark("woke");
    };
    StartRoutine(*host, sleeper());
    Frames(2, 0.25f);
    host->SetEnabled(false);  // from here on it is counted frame by frame
    Frame(0.25f);
    EXPECT_TRUE(marks.empty());
    // Frames 1 and 2 gave 0.5 s while the host was enabled, and frames 3 and 4 add the rest while
    // it is disabled. Disabling neither pauses the wait nor starts it over.
    Frame(0.25f);
    EXPECT_EQ(marks, (Marks{"woke@4"}));
}

// Starts a sleeper from its late update, after the frame's resume phase.
class LateStarter : public Behaviour {
public:
    // Set by the test after the component is added, and used only once the routine wakes, a frame
    // after its start. The vector belongs to the test and must outlive that wake-up.
    std::vector<int>* woke = nullptr;
    // LateUpdate is called in every frame; without this flag each one would start another sleeper.
    bool started = false;
    void LateUpdate() override {
        if (started) return;
        started = true;
        StartRoutine(*this, Sleep());
    }
    Routine Sleep() {
        co_await WaitForSeconds(0.25f);
        woke->push_back(Time::Get().frameCount);
    }
};

TEST_F(RoutineTest, AWaitBegunAfterTheResumePhaseCountsFromTheNextFrame) {
    std::vector<int> woke;
    SceneObject::Create("late")->AddComponent<LateStarter>()->woke = &woke;
    Frame(0.25f);  // frame 1: started in the late update
    EXPECT_TRUE(woke.empty());
    // Frame 2 supplies the full 0.25 s on its own, so the wait ends in it. If counting began a
    // frame later, the sleeper would wake in frame 3.
    Frame(0.25f);
    EXPECT_EQ(woke, (std::vector<int>{2}));
}

}  // namespace

namespace {

// Starts a routine from its own first frame that notes the frame it resumes in.
class FrameNoter : public engine::Behaviour {
public:
    // -1 means not resumed yet and cannot be mistaken for a real frame count, which may be 0.
    int resumedFrame = -1;
    int timedFrame = -1;
    void Start() override {
        engine::StartRoutine(*this, NextFrameThenNote());
        engine::StartRoutine(*this, ShortWaitThenNote());
    }
    engine::Routine NextFrameThenNote() {
        co_await engine::NextFrame();
        resumedFrame = engine::Time::Get().frameCount;
    }
    engine::Routine ShortWaitThenNote() {
        // The wait is far shorter than a usual frame, yet it must not end in the frame it began
        // in; as with the plain frame wait, frame 2 is the earliest.
        co_await engine::WaitForSeconds(0.001f);
        timedFrame = engine::Time::Get().frameCount;
    }
};

TEST_F(EngineTest, WaitsBegunInAFirstFrameHookCountFromTheNextFrame) {
    auto* noter = engine::SceneObject::Create("noter")->AddComponent<FrameNoter>();
    Frame();  // frame 1: Start runs, both routines wait
    EXPECT_EQ(noter->resumedFrame, -1);
    EXPECT_EQ(noter->timedFrame, -1);
    Frame();
    EXPECT_EQ(noter->resumedFrame, 2);
    EXPECT_EQ(noter->timedFrame, 2);
}

}  // namespace
