#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/object/world.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

glm::vec4 ValuesOf(float v) { return {v, 0, 0, 0}; }
glm::vec4 ValuesOf(const Vector2& v) { return {v.x, v.y, 0, 0}; }
glm::vec4 ValuesOf(const Vector3& v) { return {v.x, v.y, v.z, 0}; }
glm::vec4 ValuesOf(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// A setter carrying `Bytes` of payload: small ones live inside the tween, big ones on the heap.
template <typename V, size_t Bytes>
struct CountedSetter {
    std::shared_ptr<V> out;
    std::array<unsigned char, Bytes> payload{};
    void operator()(const V& v) const { *out = v; }
};

// A plain value tweened through getter and setter, with a log of the callbacks it saw.
class TweenTest : public EngineTest {
protected:
    float value = 0;
    int writes = 0;
    std::vector<std::string> calls;

    // Frames are capped at a third of a second, so longer spans go in quarter-second frames.
    void Run(float seconds) {
        while (seconds > 0.25f) {
            Frame(0.25f);
            seconds -= 0.25f;
        }
        if (seconds > 0) Frame(seconds);
    }
    Tween FloatTo(float end, float duration) {
        return Tween::To([this] { return value; }, [this](float v) { value = v, ++writes; }, end, duration)
            .SetKey(&value);
    }
    Tween Logged(Tween t, const std::string& name) {
        return t.OnStart([this, name] { calls.push_back(name + ".start"); })
            .OnComplete([this, name] { calls.push_back(name + ".complete"); })
            .OnKill([this, name] { calls.push_back(name + ".kill"); });
    }

    // A setter small enough to live in the tween's node, one kept in its cold part, or one too big for
    // either (kept on the heap) writes the same values for every value type and is destroyed exactly once
    // when the tween dies.
    template <typename V, size_t Bytes>
    void CheckSetter(const V& from, const V& to, const V& halfway) {
        SCOPED_TRACE(Bytes);
        auto out = std::make_shared<V>();
        Tween t = Tween::To([] { return V{}; }, CountedSetter<V, Bytes>{out}, to, 1.0f).SetEase(Ease::Linear);
        t.From(from);
        EXPECT_EQ(*out, from) << "From writes at once";
        EXPECT_EQ(out.use_count(), 2);
        Frames(2, 0.25f);
        if constexpr (std::is_same_v<V, Quaternion>) {
            EXPECT_NEAR(std::abs(glm::dot(*out, halfway)), 1.0f, 1e-4f);
        } else {
            EXPECT_NEAR(glm::length(glm::vec4(ValuesOf(*out) - ValuesOf(halfway))), 0.0f, 1e-4f);
        }
        Frames(3, 0.25f);
        EXPECT_FALSE(t.IsActive());
        if constexpr (std::is_same_v<V, Quaternion>)
            EXPECT_NEAR(std::abs(glm::dot(*out, to)), 1.0f, 1e-5f);
        else
            EXPECT_EQ(*out, to);
        EXPECT_EQ(out.use_count(), 1) << "the setter is released with its tween";
    }

    template <typename V>
    void CheckSetters(const V& from, const V& to, const V& halfway) {
        SCOPED_TRACE(typeid(V).name());
        CheckSetter<V, 8>(from, to, halfway);
        CheckSetter<V, 40>(from, to, halfway);
        CheckSetter<V, 200>(from, to, halfway);
    }
};

TEST_F(TweenTest, StartsAtTheNextUpdateAndReachesTheEndExactly) {
    auto t = Logged(FloatTo(100, 1.0f), "t");
    value = 10;  // the start is read when the tween starts, not when it is made
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(Tween::TotalLive(), 1);
    Frame(0.25f);
    EXPECT_NEAR(value, 10 + 90 * EvaluateEase(Ease::OutQuad, 0.25f), 1e-4);
    Frames(3, 0.25f);
    EXPECT_NEAR(value, 10 + 90 * EvaluateEase(Ease::OutQuad, 1.0f), 1e-3);
    Frame(0.25f);
    EXPECT_EQ(value, 100.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"t.start", "t.complete", "t.kill"}));
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tween::TotalLive(), 0);
    // A handle to a dead tween is a no-op.
    t.Kill(true);
    t.Complete();
    t.SetEase(Ease::Linear).OnComplete([this] { calls.push_back("late"); });
    Run(1.0f);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TweenTest, AStartCallbackThatKillsATweenStopsItBeforeItsFirstWrite) {
    // Killing itself, or one that comes later in the same update: neither writes once.
    float other = 0;
    Tween second;
    auto first = Logged(FloatTo(100, 1.0f), "first");
    first.OnStart([&] {
        calls.push_back("first.start");
        first.Kill();
        second.Kill();
    });
    second = Logged(Tween::To([&] { return other; }, [&](float v) { other = v; }, 5.0f, 1.0f), "second");
    Frame(0.25f);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(other, 0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first.start", "first.kill", "second.kill"}));
    EXPECT_EQ(Tween::TotalLive(), 0);
}

TEST_F(TweenTest, DelayWaitsThenReadsTheStartValue) {
    auto t = FloatTo(100, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    Run(0.4f);
    EXPECT_EQ(writes, 0);
    value = 50;
    Frame(0.2f);  // 0.1 s into the tween
    EXPECT_NEAR(value, 55, 1e-3);
    EXPECT_NEAR(t.Elapsed(), 0.6f, 1e-5);
}

TEST_F(TweenTest, FromWritesAtOnceAndRelativeCountsFromTheStart) {
    value = 7;
    FloatTo(1, 1.0f).From(0.0f).SetEase(Ease::Linear);
    EXPECT_EQ(value, 0.0f);
    Run(0.5f);
    EXPECT_NEAR(value, 0.5f, 1e-5);
    Tween::KillAll();
    value = 10;
    FloatTo(5, 1.0f).SetRelative().SetEase(Ease::Linear);
    Run(1.0f);
    EXPECT_EQ(value, 15.0f);
}

struct LoopCase {
    LoopType type;
    int loops;
    float at;      // seconds after the start (1 s cycles, linear 0 -> 10)
    float expect;  // value then
};

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    const LoopCase cases[] = {
        {LoopType::Restart, 3, 1.25f, 2.5f}, {LoopType::Restart, 3, 9, 10},
        {LoopType::Yoyo, 2, 1.25f, 7.5f},    {LoopType::Yoyo, 2, 9, 0},  // even count ends on the start
        {LoopType::Yoyo, 3, 9, 10},          {LoopType::Incremental, 3, 1.5f, 15},
        {LoopType::Incremental, 3, 9, 30},
    };
    for (const LoopCase& c : cases) {
        value = 0;
        int steps = 0;
        auto t = FloatTo(10, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnStepComplete([&] {
            ++steps;
        });
        Run(c.at);
        EXPECT_NEAR(value, c.expect, 1e-4) << int(c.type) << " x" << c.loops << " at " << c.at;
        if (c.at > c.loops) {
            EXPECT_EQ(steps, c.loops);
        }
        t.Kill();
        // Complete from the start gives the same end state.
        value = 0;
        FloatTo(10, 1.0f).SetLoops(c.loops, c.type).Complete();
        if (c.at > c.loops) {
            EXPECT_NEAR(value, c.expect, 1e-4) << "Complete " << int(c.type);
        }
        Tween::KillAll();
    }
}

TEST_F(TweenTest, CompletingAnEndlessTweenFinishesItsCycleOnce) {
    int completes = 0;
    auto t = FloatTo(10, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental).OnComplete([&] {
        ++completes;
    });
    Run(2.5f);
    EXPECT_NEAR(value, 25, 1e-4);
    t.Complete();
    EXPECT_NEAR(value, 30, 1e-4);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    // Yoyo forever, completed in a backwards cycle, ends at the start of that cycle's pass.
    value = 0;
    FloatTo(10, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Run(1.5f);
    EXPECT_NEAR(value, 5, 1e-4);
    Tween::CompleteAll();
    EXPECT_NEAR(value, 0, 1e-4);
    EXPECT_EQ(Tween::TotalLive(), 0);
}

TEST_F(TweenTest, KillRunsOnlyTheKillCallbackAndKillWithCompleteRunsBoth) {
    auto a = Logged(FloatTo(10, 1.0f), "a");
    Run(0.5f);
    a.Kill();
    a.Kill();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.start", "a.kill"}));
    EXPECT_LT(value, 10);
    calls.clear();
    auto b = Logged(FloatTo(10, 1.0f), "b");
    b.Kill(true);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.start", "b.complete", "b.kill"}));
}

TEST_F(TweenTest, AutoKillOffKeepsACompletedTweenAliveUntilKilled) {
    auto t = FloatTo(10, 1.0f).SetAutoKill(false);
    Run(2.0f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(Tween::IsTweening(&value));
    EXPECT_EQ(Tween::TotalLive(), 1);
    t.Kill();
    EXPECT_EQ(Tween::TotalLive(), 0);
}

TEST_F(TweenTest, CallbacksMayKillCompleteAndCreateTweens) {
    // A tween killing itself from its update callback stops at once.
    Tween self;
    self = FloatTo(10, 1.0f).OnUpdate([&] { self.Kill(); });
    Frames(3, 0.1f);
    EXPECT_EQ(writes, 1);
    // A completion that starts the next tween: the new one starts at the next update.
    float second = 0;
    Tween::Virtual(0, 1, 0.1f, [](float) {}).OnComplete([&] {
        Tween::Virtual(0, 10, 1.0f, [&](float v) { second = v; }).SetEase(Ease::Linear);
        Tween::KillAll();  // reaches the tween just made as well: it is live, only not started
    });
    Frame(0.2f);
    EXPECT_EQ(second, 0.0f);
    EXPECT_EQ(Tween::TotalLive(), 0);
    // Complete from inside a completion, kill-all from inside a kill callback.
    Tween c;
    c = FloatTo(5, 1.0f).OnComplete([&] { c.Complete(); });
    FloatTo(5, 1.0f).SetDelay(3).OnKill([] { Tween::KillAll(); });
    Tween::CompleteAll();
    EXPECT_EQ(Tween::TotalLive(), 0);
}

TEST_F(TweenTest, TheNextMoveMadeInACompletionRunsFromTheNextUpdate) {
    float second = 0;
    FloatTo(1, 0.1f).OnComplete(
        [&] { Tween::Virtual(0, 10, 1.0f, [&](float v) { second = v; }).SetEase(Ease::Linear); });
    Frame(0.2f);
    EXPECT_EQ(second, 0.0f);
    EXPECT_EQ(Tween::TotalLive(), 1);
    Run(0.5f);
    EXPECT_NEAR(second, 5, 1e-4);
}

TEST_F(TweenTest, GlobalOperationsByTargetAndKey) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    int aKills = 0, bCompletes = 0;
    Tween::Move(a->GetTransform(), {1, 0, 0}, 1.0f).OnKill([&] { ++aKills; });
    Tween::Scale(a->GetTransform(), 2, 1.0f).OnKill([&] { ++aKills; });
    Tween::Move(b->GetTransform(), {0, 5, 0}, 1.0f).OnComplete([&] { ++bCompletes; });
    FloatTo(3, 1.0f);
    EXPECT_EQ(Tween::TotalLive(), 4);
    EXPECT_TRUE(Tween::IsTweening(&a->GetTransform()));
    EXPECT_FALSE(Tween::IsTweening(a));  // the object itself is no target here, its transform is
    EXPECT_TRUE(Tween::IsTweening(&value));
    EXPECT_EQ(Tween::Kill(&a->GetTransform()), 2);
    EXPECT_EQ(aKills, 2);
    EXPECT_FALSE(Tween::IsTweening(&a->GetTransform()));
    EXPECT_EQ(Tween::Kill(&b->GetTransform(), true), 1);
    EXPECT_EQ(bCompletes, 1);
    EXPECT_EQ(b->GetTransform().Position(), Vector3(0, 5, 0));
    EXPECT_EQ(Tween::Kill(&value, true), 1);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(Tween::TotalLive(), 0);
}

TEST_F(TweenTest, ADestroyedTargetIsNeverWrittenAgain) {
    SceneObject* o = SceneObject::Create("o");
    Transform* t = &o->GetTransform();
    std::vector<std::string> seen;
    Tween::LocalMove(*t, {10, 0, 0}, 1.0f).OnComplete([&] { seen.push_back("complete"); }).OnKill([&] {
        seen.push_back("kill");
    });
    Run(0.5f);
    Destroy(o);
    Frame(0.1f);  // reclaimed at the end of the frame before: any write now would touch freed memory
    EXPECT_EQ(seen, (std::vector<std::string>{"kill"}));
    EXPECT_EQ(Tween::TotalLive(), 0);
    // Complete on a tween whose target died kills it without writing.
    SceneObject* p = SceneObject::Create("p");
    bool completed = false;
    Tween::LocalMove(p->GetTransform(), {1, 1, 1}, 1.0f).OnComplete([&] { completed = true; });
    Destroy(p);
    Tween::CompleteAll();
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tween::TotalLive(), 0);
}

TEST_F(TweenTest, AKillCallbackMayDestroyTheTargetsObject) {
    SceneObject* enemy = SceneObject::Create("enemy");
    Ref<SceneObject> ref(enemy);
    Tween::Move(enemy->GetTransform(), {0, -1, 0}, 0.5f).OnKill([ref] { Destroy(ref.Get()); });
    Frames(40);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Tween::TotalLive(), 0);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    float scaled = 0, real = 0;
    Tween::Virtual(0, 1, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Tween::Virtual(0, 1, 1.0f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUnscaledTime();
    Time::Get().timeScale = 0;
    Frame(0.25f);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_NEAR(real, 0.25f, 1e-5);
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsDelay) {
    int calls_ = 0;
    Tween::DelayedCall(0.5f, [&] { ++calls_; });
    Frame(0.3f);
    EXPECT_EQ(calls_, 0);
    Frames(3, 0.3f);
    EXPECT_EQ(calls_, 1);
}

TEST_F(TweenTest, SettersInsideTheTweenOrOnTheHeapWriteEveryValueTypeAndAreReleasedOnce) {
    CheckSetters<float>(2.0f, 6.0f, 4.0f);
    CheckSetters<Vector2>({0, 2}, {4, -2}, {2, 0});
    CheckSetters<Vector3>({0, 2, 4}, {4, -2, 8}, {2, 0, 6});
    CheckSetters<Color>({0, 0.25f, 1, 1}, {1, 0.75f, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f});
    const Quaternion start = math::Euler({0, 0, 0}), end = math::Euler({0, 90, 0});
    CheckSetters<Quaternion>(start, end, math::Euler({0, 45, 0}));
}

TEST_F(TweenTest, AReusedSlotKeepsNothingOfTheTweenBefore) {
    SceneObject* holder = SceneObject::Create("holder");
    int oldKills = 0, oldCompletes = 0;
    Tween first = FloatTo(10, 1.0f)
                      .SetTarget(holder)
                      .OnKill([&] { ++oldKills; })
                      .OnComplete([&] { ++oldCompletes; });
    Frame(0.25f);
    first.Kill();
    ASSERT_EQ(oldKills, 1);
    // Plain tweens (no callbacks, no target) take the freed slot.
    Tween plain = Tween::Virtual(0, 1, 0.5f, [](float) {});
    ASSERT_EQ(plain.Id().index, first.Id().index);
    EXPECT_FALSE(Tween::IsTweening(holder));
    EXPECT_EQ(Tween::Kill(holder), 0);
    Run(1.0f);
    EXPECT_FALSE(plain.IsActive());
    EXPECT_EQ(oldKills, 1);
    EXPECT_EQ(oldCompletes, 0);
    // A sequence freed with its children leaves none to the next sequence in its slot.
    auto seq = Tween::Sequence().Append(FloatTo(5, 0.5f));
    Frame(0.25f);
    seq.Kill();
    auto next = Tween::Sequence();
    ASSERT_EQ(next.Id().index, seq.Id().index);
    int completes = 0;
    next.OnComplete([&] { ++completes; });
    Frame(0.25f);
    EXPECT_EQ(completes, 1) << "an empty sequence completes at its first update";
    EXPECT_EQ(Tween::TotalLive(), 0);
}

TEST_F(TweenTest, ATweenKilledByItsOwnSetterIsNeverSteppedAgainNorIsTheNextTweenInItsSlot) {
    Tween self;
    int selfWrites = 0;
    self = Tween::Virtual(0, 1, 1.0f, [&](float) {
        ++selfWrites;
        self.Kill();
    });
    Frame(0.25f);
    EXPECT_EQ(selfWrites, 1);
    EXPECT_FALSE(self.IsActive());
    int nextWrites = 0;
    Tween next = Tween::Virtual(0, 1, 1.0f, [&](float) { ++nextWrites; });
    ASSERT_EQ(next.Id().index, self.Id().index);
    Frames(2, 0.25f);
    EXPECT_EQ(selfWrites, 1);
    EXPECT_EQ(nextWrites, 2) << "one step per update";
    EXPECT_EQ(game->Tweens().RunningCount(), 1);
}

TEST_F(TweenTest, ATargetSetInPlayStopsTheTweenOnceItsObjectIsDestroyed) {
    SceneObject* holder = SceneObject::Create("holder");
    int kills = 0;
    Tween t = FloatTo(10, 1.0f).OnKill([&] { ++kills; });
    Frame(0.25f);
    t.SetTarget(holder);
    Frame(0.25f);
    const int written = writes;
    EXPECT_EQ(written, 2);
    Destroy(holder);
    Frame(0.1f);
    EXPECT_EQ(writes, written);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST(TweenHandleTest, AHandleFromAnEarlierEngineNeverReachesTheNextOne) {
    EngineConfig config;
    config.logToStderr = false;
    Tween old;
    {
        Engine first(config);
        old = Tween::Virtual(0, 1, 1.0f, [](float) {});
    }
    Engine second(config);
    auto fresh = Tween::Virtual(0, 1, 1.0f, [](float) {});
    ASSERT_EQ(fresh.Id().index, old.Id().index);
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(old.IsActive());
}

}  // namespace
