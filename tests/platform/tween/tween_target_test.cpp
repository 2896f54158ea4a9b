#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Kills and questions by object target and by key, told by what the kill callbacks saw and what the
// calls returned, written into one line per case.
class TweenTargetTest : public EngineTest {
public:
    std::string log;
    int key = 0, otherKey = 0;

    void Note(const std::string& s) { log += (log.empty() ? "" : " ") + s; }
    // A tween that says its name when it is killed.
    Tween Named(const std::string& name, float seconds = 1.0f) {
        return Tween::Virtual(0, 1, seconds, [](float) {}).OnKill([this, name] { Note(name); });
    }
    void Killed(const std::string& what, int count) { Note(what + "=" + std::to_string(count)); }
    void Asked(const std::string& what, bool tweening) { Note(what + (tweening ? "?yes" : "?no")); }
    void Step(float seconds) { Frame(seconds); }
};

struct TargetCase {
    const char* name;
    std::function<void(TweenTargetTest&)> run;
    const char* expected;
};
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

void ObjectAndKey(TweenTargetTest& t) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    t.Named("a1").SetTarget(a);
    t.Named("b1").SetTarget(b);
    t.Named("k1").SetKey(&t.key);
    t.Named("a2").SetTarget(a);
    // An object target is not a key: a plain key with the object's address reaches nothing.
    t.Killed("key(a)", Tween::Kill(static_cast<const void*>(a)));
    t.Asked("a", Tween::IsTweening(a));
    t.Killed("a", Tween::Kill(a));
    t.Asked("a", Tween::IsTweening(a));
    t.Asked("b", Tween::IsTweening(b));
    t.Killed("key", Tween::Kill(&t.key));
    t.Killed("otherKey", Tween::Kill(&t.otherKey));
    t.Killed("b", Tween::Kill(b));
}

// The kills run in the order the tweens were made, however their targets were set.
void RetargetedKeepsMakingOrder(TweenTargetTest& t) {
    Tween first = t.Named("first"), second = t.Named("second"), third = t.Named("third");
    third.SetKey(&t.key);
    first.SetKey(&t.otherKey);
    second.SetKey(&t.key);
    first.SetKey(&t.key);  // moved from the other key
    t.Asked("otherKey", Tween::IsTweening(&t.otherKey));
    third.SetKey(nullptr);
    t.Killed("key", Tween::Kill(&t.key));
    t.Asked("third", third.IsActive());
}

// An object destroyed while a completed tween still holds its liveness: objects made later, even at its
// address, never match that tween.
void DeadTargetNeverMatchesANewObject(TweenTargetTest& t) {
    SceneObject* dead = SceneObject::Create("dead");
    Tween held = t.Named("held", 0.2f).SetTarget(dead).SetAutoKill(false);
    t.Step(0.1f);
    t.Step(0.25f);  // completed, kept
    Destroy(dead);
    t.Step(0.1f);  // the object's memory goes at the end of this frame
    t.Step(0.1f);
    for (int i = 0; i < 8; ++i) {
        SceneObject* fresh = SceneObject::Create("fresh");
        if (Tween::IsTweening(fresh) || Tween::Kill(fresh) != 0) t.Note("matched");
        Destroy(fresh);
        t.Step(0.1f);
    }
    t.Asked("held", held.IsActive());
    t.Killed("total", Tween::TotalLive());
    held.Kill();
}

void CompletedMatchesKillNotAsk(TweenTargetTest& t) {
    t.Named("done", 0.2f).SetKey(&t.key).SetAutoKill(false);
    t.Step(0.1f);
    t.Step(0.25f);
    t.Asked("key", Tween::IsTweening(&t.key));
    t.Killed("key", Tween::Kill(&t.key));
}

// A kill callback that starts a tween on the same target: the new tween is not in the kill.
void CallbackStartsOnTheSameTarget(TweenTargetTest& t) {
    SceneObject* a = SceneObject::Create("a");
    t.Named("old").SetTarget(a).OnKill([&t, a] {
        t.Note("old");
        t.Named("new").SetTarget(a);
    });
    t.Killed("a", Tween::Kill(a));
    t.Asked("a", Tween::IsTweening(a));
    t.Killed("a", Tween::Kill(a));
}

// A kill callback that kills a later tween of the same kill: that one is skipped yet still counted.
void CallbackKillsAnotherMatchingTween(TweenTargetTest& t) {
    Tween second;
    t.Named("first").SetKey(&t.key).OnKill([&t, &second] {
        t.Note("first");
        second.Kill();
    });
    second = t.Named("second").SetKey(&t.key);
    t.Named("third").SetKey(&t.key);
    t.Killed("key", Tween::Kill(&t.key));
}

// Kills by target from inside kill callbacks, of other targets and of the one being killed.
void NestedKills(TweenTargetTest& t) {
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    t.Named("a1").SetTarget(a).OnKill([&t, b] {
        t.Note("a1");
        t.Killed("b", Tween::Kill(b));
    });
    t.Named("b1").SetTarget(b).OnKill([&t, a] {
        t.Note("b1");
        t.Killed("a", Tween::Kill(a));  // the rest of the outer kill's tweens
    });
    t.Named("a2").SetTarget(a);
    t.Named("b2").SetTarget(b).OnKill([&t] {
        t.Note("b2");
        t.Killed("key", Tween::Kill(&t.key));
    });
    t.Named("k1").SetKey(&t.key);
    t.Named("a3").SetTarget(a);
    t.Killed("a", Tween::Kill(a));
    t.Killed("total", Tween::TotalLive());
}

// Only top-level tweens and sequences are reached; an item inside a sequence goes with its sequence.
void SequenceItemsAreNotReached(TweenTargetTest& t) {
    Tween item = t.Named("item").SetKey(&t.key);
    Sequence seq = Tween::Sequence().Append(item);
    seq.SetKey(&t.otherKey).OnKill([&t] { t.Note("seq"); });
    t.Asked("key", Tween::IsTweening(&t.key));
    t.Killed("key", Tween::Kill(&t.key));
    t.Asked("otherKey", Tween::IsTweening(&t.otherKey));
    t.Killed("otherKey", Tween::Kill(&t.otherKey, true));
}

// Freed slots leave their targets: a tween made in a reused slot is not reached by the old target.
void ReusedSlotsLeaveTheirTarget(TweenTargetTest& t) {
    for (int round = 0; round < 3; ++round) {
        t.Named("k", 0.2f).SetKey(&t.key);
        t.Step(0.1f);
        t.Step(0.25f);  // done and released
        t.Named("plain");
        if (Tween::IsTweening(&t.key) || Tween::Kill(&t.key) != 0) t.Note("matched");
    }
    t.Killed("total", Tween::TotalLive());
    Tween::KillAll();
}

class TweenTargetCases : public TweenTargetTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TweenTargetCases, KillAndAskByTarget) {
    GetParam().run(*this);
    EXPECT_EQ(log, GetParam().expected);
}

const TargetCase kCases[] = {
    {"ObjectAndKey", ObjectAndKey, "key(a)=0 a?yes a1 a2 a=2 a?no b?yes k1 key=1 otherKey=0 b1 b=1"},
    {"RetargetedKeepsMakingOrder", RetargetedKeepsMakingOrder, "otherKey?no first second key=2 third?yes"},
    {"DeadTargetNeverMatchesANewObject", DeadTargetNeverMatchesANewObject, "held?yes total=1 held"},
    {"CompletedMatchesKillNotAsk", CompletedMatchesKillNotAsk, "key?no done key=1"},
    {"CallbackStartsOnTheSameTarget", CallbackStartsOnTheSameTarget, "old a=1 a?yes new a=1"},
    {"CallbackKillsAnotherMatchingTween", CallbackKillsAnotherMatchingTween, "first second third key=3"},
    {"NestedKills", NestedKills, "a1 b1 a2 a3 a=2 b2 k1 key=1 b=2 a=3 total=0"},
    {"SequenceItemsAreNotReached", SequenceItemsAreNotReached,
     "key?no key=0 otherKey?yes item seq otherKey=1"},
    {"ReusedSlotsLeaveTheirTarget", ReusedSlotsLeaveTheirTarget, "k k k total=3 plain plain plain"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TweenTargetCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TargetCase>& param) { return param.param.name; });

}  // namespace
