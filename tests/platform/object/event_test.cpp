#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/object/event.h"
#include "platform/object/scene_object.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class Listener : public Behaviour {
public:
    std::vector<int>* calls = nullptr;
    int id = 0;
    void OnValue(int v) { calls->push_back(id * 100 + v); }
};

// A listener on an object of its own, writing into `calls` as id * 100 + value.
Listener* MakeListener(const char* name, std::vector<int>& calls, int id = 0) {
    auto* l = SceneObject::Create(name)->AddComponent<Listener>();
    l->calls = &calls;
    l->id = id;
    return l;
}

TEST_F(EngineTest, EventCallsSubscribersInOrderAndSkipsDestroyedOnes) {
    std::vector<int> calls;
    Event<int> e;
    auto* a = MakeListener("a", calls, 1);
    auto* b = MakeListener("b", calls, 2);
    e.Subscribe(a, &Listener::OnValue);
    e.Subscribe(b, &Listener::OnValue);
    e.Raise(5);
    EXPECT_EQ(calls, (std::vector<int>{105, 205}));
    Destroy(&a->GetSceneObject());
    calls.clear();
    e.Raise(6);
    EXPECT_EQ(calls, (std::vector<int>{206}));
}

// Subscribers of each loaded level never unsubscribe; once destroyed they leave the list, so neither the
// list nor Count grows by a level's worth at every load.
TEST_F(EngineTest, DestroyedSubscribersLeaveTheListAtTheNextRaiseOrCount) {
    std::vector<int> calls;
    Event<int> e;
    auto* kept = MakeListener("kept", calls);
    e.Subscribe(kept, &Listener::OnValue);
    for (int level = 0; level < 50; ++level) {
        auto* l = MakeListener("level", calls);
        e.Subscribe(l, &Listener::OnValue);
        e.Subscribe([&calls](int v) { calls.push_back(v); }, l);
        Destroy(&l->GetSceneObject());
        Frame();
        if (level % 2 == 0) e.Raise(1);
        EXPECT_EQ(e.Count(), 1) << level;
    }
    calls.clear();
    e.Raise(7);
    EXPECT_EQ(calls, std::vector<int>{7});
    Event<> plain;
    plain.Subscribe([] {});  // no owner: never dropped
    EXPECT_EQ(plain.Count(), 1);
}

TEST_F(EngineTest, EventRaiseUsesTheListAsItWasWhenTheRaiseBegan) {
    Event<> e;
    std::vector<std::string> calls;
    EventToken second = 0;
    e.Subscribe([&] {
        calls.push_back("first");
        e.Unsubscribe(second);                             // still called in this raise
        e.Subscribe([&] { calls.push_back("late"); });  // only from the next raise on
    });
    second = e.Subscribe([&] { calls.push_back("second"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST_F(EngineTest, UnsubscribingAPairRemovesTheLastMatchOnly) {
    std::vector<int> calls;
    Event<int> e;
    auto* a = MakeListener("a", calls, 1);
    e.Subscribe(a, &Listener::OnValue);
    e.Subscribe(a, &Listener::OnValue);
    e.Unsubscribe(a, &Listener::OnValue);
    e.Raise(1);
    EXPECT_EQ(calls.size(), 1u);
    e.Unsubscribe(a, &Listener::OnValue);
    e.Unsubscribe(a, &Listener::OnValue);  // nothing left: no effect
    e.Raise(1);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(e.Count(), 0);
}

TEST_F(EngineTest, CallableWithOwnerStopsWhenOwnerIsDestroyed) {
    Event<> e;
    int calls = 0;
    auto* owner = SceneObject::Create("owner");
    e.Subscribe([&] { ++calls; }, owner);
    e.Raise();
    Destroy(owner);
    e.Raise();
    EXPECT_EQ(calls, 1);
}

// Lists change in place when no raise is under way; a subscriber's capture may reach back into the event
// as it is destroyed (here: unsubscribing another one), and the list must be whole when that happens.
TEST_F(EngineTest, ASubscriberLeavingMayTakeAnotherWithItAsItsCaptureIsDestroyed) {
    struct LeaveWith {
        Event<>* event = nullptr;
        EventToken other = 0;
        ~LeaveWith() {
            if (event != nullptr) event->Unsubscribe(other);
        }
    };
    auto leaveWith = [](Event<>* event, EventToken other) {
        auto l = std::make_shared<LeaveWith>();
        l->event = event;
        l->other = other;
        return l;
    };
    Event<> e;
    std::vector<std::string> calls;
    e.Subscribe([&] { calls.push_back("first"); });
    const EventToken partner = e.Subscribe([&] { calls.push_back("partner"); });
    auto leave = leaveWith(&e, partner);
    const EventToken leaving = e.Subscribe([&calls, leave] { calls.push_back("leaving"); });
    leave.reset();
    e.Subscribe([&] { calls.push_back("last"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "partner", "leaving", "last"}));
    calls.clear();
    e.Unsubscribe(leaving);
    EXPECT_EQ(e.Count(), 2);
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));

    // The same through a destroyed owner, dropped at the next raise.
    auto* owner = SceneObject::Create("owner");
    const EventToken partner2 = e.Subscribe([&] { calls.push_back("partner 2"); });
    leave = leaveWith(&e, partner2);
    e.Subscribe([&calls, leave] { calls.push_back("owned"); }, owner);
    leave.reset();
    Destroy(owner);
    calls.clear();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"})) << "the partner went with the dropped one";
    EXPECT_EQ(e.Count(), 2);
}

// Leaving during a raise marks the entry instead of copying the list: the raise under way (and any raise
// begun before the leaving) still calls it, a raise begun after does not, and it is gone once the raises end.
// Joining during a raise is seen by raises begun after it only, with room to spare or without.
TEST_F(EngineTest, RaisesBegunBeforeALeavingOrJoiningKeepTheirListAndLaterOnesSeeTheChange) {
    struct Case {
        const char* name;
        size_t spare;  // subscribers added and removed first, leaving room in the list
    };
    for (const Case c : {Case{"full list", 0}, Case{"room to spare", 8}}) {
        Event<int> e;
        std::vector<EventToken> spare;
        for (size_t i = 0; i < c.spare; ++i)
            spare.push_back(e.Subscribe([](int) {}));
        for (EventToken t : spare)
            e.Unsubscribe(t);
        std::vector<std::string> calls;
        EventToken self = 0, other = 0;
        self = e.Subscribe([&](int depth) {
            calls.push_back("self " + std::to_string(depth));
            if (depth > 0) return;
            e.Unsubscribe(self);  // the handler leaves during the raise calling it
            e.Subscribe([&](int d) { calls.push_back("joined " + std::to_string(d)); });
            e.Raise(1);  // begun after: skips the leaver, calls the joiner
            e.Unsubscribe(other);
            EXPECT_EQ(e.Count(), 1) << c.name << ": only the joiner is still subscribed";
        });
        other = e.Subscribe([&](int depth) { calls.push_back("other " + std::to_string(depth)); });
        e.Raise(0);
        EXPECT_EQ(calls, (std::vector<std::string>{"self 0", "other 1", "joined 1", "other 0"})) << c.name;
        calls.clear();
        e.Raise(2);
        EXPECT_EQ(calls, (std::vector<std::string>{"joined 2"})) << c.name;
        EXPECT_EQ(e.Count(), 1) << c.name;
    }
}

// A handler leaving during a raise stays callable until the raise is over (its capture is not destroyed
// under it), and pairs subscribed twice leave one at a time even while a raise runs.
TEST_F(EngineTest, AHandlerThatLeavesDuringItsRaiseKeepsItsCaptureUntilTheRaiseEnds) {
    std::vector<int> calls;
    Event<int> e;
    auto* a = MakeListener("a", calls, 1);
    e.Subscribe(a, &Listener::OnValue);
    e.Subscribe(a, &Listener::OnValue);
    auto alive = std::make_shared<int>(7);
    std::weak_ptr<int> watch = alive;
    EventToken token = 0;
    token = e.Subscribe([&, alive](int v) {
        e.Unsubscribe(token);
        e.Unsubscribe(a, &Listener::OnValue);
        calls.push_back(*alive);  // the capture is still whole here
    });
    alive.reset();
    e.Raise(3);
    EXPECT_EQ(calls, (std::vector<int>{103, 103, 7}));
    EXPECT_TRUE(watch.expired()) << "dropped once the raise ended";
    calls.clear();
    e.Raise(4);
    EXPECT_EQ(calls, (std::vector<int>{104}));
    EXPECT_EQ(e.Count(), 1);
}

}  // namespace
