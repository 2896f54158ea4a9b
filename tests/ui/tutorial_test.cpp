// Tutorial hints: which entry a level plays and what a touch stops, the figure eight, and the timing of each
// hint's demonstration.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/ui_objects.h"
#include "ui/bernoulli_lemniscate.h"
#include "ui/tutorial_controller.h"
#include "ui/tutorial_drag_to_move.h"
#include "ui/tutorial_hold_to_move.h"
#include "ui/tutorial_item_group.h"
#include "ui/tutorial_swipe.h"
#include "ui/tutorial_tap_to_play.h"
#include "ui/tutorial_type_text.h"

using namespace Quenfel::UI;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// An item that only counts what it is asked to do.
class CountingItem : public TutorialItem {
public:
    void Play() override {
        ++plays;
        TutorialItem::Play();
    }
    void Stop() override {
        ++stops;
        TutorialItem::Stop();
    }
    int plays = 0;
    int stops = 0;
};

TEST(BernoulliLemniscate, SixtyThreePointsFromTheRightTipWithinTheFocalReach) {
    const Vector3 center{10, -4, 99};
    const auto points = BernoulliLemniscate::GeneratePoint(center, 1);
    ASSERT_EQ(points.size(), 63u);
    EXPECT_NEAR(points[0].x, 10 + std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(points[0].y, -4, 1e-5f);
    for (const Vector2& p : points)
        EXPECT_LE(glm::distance(p, Vector2{10, -4}), std::sqrt(2.0f) + 1e-5f);
    // Just short of closing: the last point lies below the right tip, not on it.
    EXPECT_GT(glm::distance(points.back(), points.front()), 0.01f);
}

class TutorialControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        controller = SceneObject::Create("Tutorials")->AddComponent<TutorialController>();
        for (int i = 0; i < 3; ++i) {
            items.push_back(
                SceneObject::Create("Item", &controller->GetTransform())->AddComponent<CountingItem>());
        }
        // Entry 0 is for a level 0, entry 2 is left empty.
        controller->tutorialItems = {items[0], items[1], nullptr, items[2]};
    }
    TutorialController* controller = nullptr;
    std::vector<CountingItem*> items;
};

TEST_F(TutorialControllerTest, LevelNPlaysEntryNAndATouchStopsIt) {
    controller->ShowTutorial(1);
    EXPECT_EQ(items[1]->plays, 1);
    EXPECT_EQ(controller->currentTutorialNumber, 1);
    controller->HideTutorial();
    controller->HideTutorial();  // every touch stops it again
    EXPECT_EQ(items[1]->stops, 2);
    EXPECT_FALSE(items[1]->GetSceneObject().ActiveSelf());
    controller->ShowTutorial(3);
    EXPECT_EQ(items[2]->plays, 1);
}

TEST_F(TutorialControllerTest, PastTheListOrAnEmptyEntryShowsNothingAndKeepsTheNumber) {
    controller->ShowTutorial(1);
    for (int level : {4, 17, -3})
        controller->ShowTutorial(level);
    EXPECT_EQ(controller->currentTutorialNumber, 1);
    controller->HideTutorial();
    EXPECT_EQ(items[1]->stops, 1);  // the touch stops the item shown last
    // An empty entry plays nothing either; the next touch still reaches the hint shown last, so one left
    // showing by a level nobody touched in cannot get stuck on screen.
    controller->ShowTutorial(1);
    controller->ShowTutorial(2);
    EXPECT_EQ(controller->currentTutorialNumber, 1);
    controller->HideTutorial();
    EXPECT_EQ(items[1]->stops, 2);
    for (CountingItem* item : {items[0], items[2]})
        EXPECT_EQ(item->plays + item->stops, 0);
    controller->tutorialItems.clear();
    controller->HideTutorial();  // an empty list stops nothing
}

class TypeTextTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        item = AddUi<Tutorial_TypeText>("Line");
        item->text = item->GetSceneObject().AddComponent<engine::Text>();
    }
    const std::string& Label() const { return item->text->GetText(); }
    Tutorial_TypeText* item = nullptr;
};

TEST_F(TypeTextTest, FullTimeSpreadsTheTextAndAStopKeepsTheTypedPart) {
    item->text->SetText("Hello");
    item->time = 1;
    item->timeType = Tutorial_TypeText::TimeType::FullTime;
    item->Play();
    EXPECT_EQ(Label(), "");
    Frames(13);  // 0.2 s a character; the first comes after one pause
    EXPECT_EQ(Label(), "H");
    Frames(24);
    EXPECT_EQ(Label(), "Hel");
    item->Stop();
    Frames(60);
    EXPECT_EQ(Label(), "Hel");  // switched off: the routine ended, the typed part stays
    // Played again, the item types its whole line, not just the part a touch left.
    item->Play();
    EXPECT_EQ(Label(), "");
    Frames(62);
    EXPECT_EQ(Label(), "Hello");
}

TEST_F(TypeTextTest, TimeForEachCharIsThePauseBeforeEveryCharacterWhichStaysWhole) {
    item->text->SetText("d\xC3\xA9j\xC3\xA0");  // "déjà": two of its four characters take two bytes
    item->time = 0.5f;
    item->Play();
    Frames(60);
    EXPECT_EQ(Label(), "d\xC3\xA9");
    Frames(60);
    EXPECT_EQ(Label(), "d\xC3\xA9j\xC3\xA0");
    item->text->SetText("New line");  // a text set by someone else is a new line to type
    item->Play();
    Frames(31);
    EXPECT_EQ(Label(), "N");
}

class HintTimingTest : public EngineTest {
protected:
    // Runs until `seconds` of game time have passed since `start`.
    void RunTo(float start, float seconds) {
        while (engine::Time::Get().time - start < seconds - 1e-4f)
            Frame(0.01f);
    }
    float Now() const { return engine::Time::Get().time; }
};

TEST_F(HintTimingTest, SwipeSlidesRightFadingThenLeftFadingAndRepeats) {
    auto* item = AddUi<Tutorial_Swipe>("Swipe");
    item->hand = AddUi<engine::Image>("Hand", &item->GetTransform());
    item->moveTime = 1;
    engine::RectTransform* rect = item->hand->GetRectTransform();
    const float start = Now();
    item->Play();
    RunTo(start, 0.5f);
    EXPECT_NEAR(rect->Pivot().x, 0.0f, 0.02f);  // half its width to the right
    EXPECT_NEAR(item->hand->GetColor().a, 0.0f, 0.02f);
    RunTo(start, 0.55f);
    EXPECT_GT(item->hand->GetColor().a, 0.9f);  // back in its place, shown again
    RunTo(start, 0.99f);
    EXPECT_NEAR(rect->Pivot().x, 1.0f, 0.02f);  // half its width to the left
    RunTo(start, 1.25f);
    EXPECT_NEAR(rect->Pivot().x, 0.25f, 0.05f);  // the next demonstration is on its way right
    item->Stop();
    EXPECT_FALSE(item->GetSceneObject().ActiveSelf());
}

TEST_F(HintTimingTest, TapPressesTheHandWhileTheCircleFlashesUnderIt) {
    auto* item = AddUi<Tutorial_TapToPlay>("Tap");
    item->hand = &AddUi<engine::Image>("Hand", &item->GetTransform())->GetRectTransform()[0];
    item->circle = AddUi<engine::Image>("Circle", &item->GetTransform());
    item->circle->SetColor(engine::Color::Red());
    item->moveTime = 1;
    item->interval = 0.5f;
    const float start = Now();
    item->Play();
    EXPECT_EQ(item->circle->GetColor(), engine::Color(1, 1, 1, 0));
    RunTo(start, 0.6f);
    EXPECT_FLOAT_EQ(item->circle->GetColor().a, 0.0f);  // the flash waits 0.65 of the press
    RunTo(start, 1.0f);
    EXPECT_NEAR(item->hand->LocalScale().x, 0.9f, 0.01f);  // pressed deepest
    EXPECT_NEAR(item->circle->GetColor().a, 1.0f, 0.05f);  // fully visible
    RunTo(start, 1.4f);
    EXPECT_FLOAT_EQ(item->circle->GetColor().a, 0.0f);  // gone again after 1.35
    RunTo(start, 2.05f);
    EXPECT_NEAR(item->hand->LocalScale().x, 1.0f, 0.01f);
    RunTo(start, 3.5f);  // the second demonstration began at 2.5
    EXPECT_NEAR(item->hand->LocalScale().x, 0.9f, 0.01f);
}

TEST_F(HintTimingTest, HoldPressesSlidesBothWaysAndLetsGo) {
    auto* item = AddUi<Tutorial_HoldToMove>("Hold");
    item->hand = &AddUi<engine::Image>("Hand", &item->GetTransform())->GetRectTransform()[0];
    item->moveTime = 1;
    item->pressTime = 0.2f;
    item->interval = 1;
    const float start = Now();
    item->Play();
    RunTo(start, 0.25f);
    EXPECT_NEAR(item->hand->LocalScale().x, 0.8f, 1e-4f);
    RunTo(start, 0.72f);
    EXPECT_NEAR(item->hand->Pivot().x, 0.0f, 0.01f);  // half its width right
    RunTo(start, 1.73f);
    EXPECT_NEAR(item->hand->Pivot().x, 1.0f, 0.01f);  // half its width left
    RunTo(start, 2.26f);
    EXPECT_NEAR(item->hand->Pivot().x, 0.5f, 1e-4f);
    EXPECT_NEAR(item->hand->LocalScale().x, 0.9f, 0.1f);  // letting go
    RunTo(start, 2.5f);
    EXPECT_NEAR(item->hand->LocalScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(item->hand->Pivot().y, 0.5f, 1e-6f);
}

TEST_F(HintTimingTest, DragTracesTheFigureEightAroundItsHomeAndReplaysFromThere) {
    auto* item = AddUi<Tutorial_DragToMove>("Drag");
    auto* hand = &SceneObject::Create("Hand", &item->GetTransform())->GetTransform();
    hand->SetLocalPosition({5, 7, 0});
    item->hand = hand;
    item->leftInfinityCenter = &SceneObject::Create("Left", &item->GetTransform())->GetTransform();
    item->rightInfinityCenter = &SceneObject::Create("Right", &item->GetTransform())->GetTransform();
    item->leftInfinityCenter->SetLocalPosition({-100, 0, 0});
    item->rightInfinityCenter->SetLocalPosition({100, 0, 0});  // c = 100
    item->moveTime = 6.3f;                                     // 0.1 s a point
    item->Play();
    float farthest = 0;
    for (int i = 0; i < 300; ++i) {
        Frame(0.01f);
        farthest = std::max(farthest, glm::distance(Vector2{hand->LocalPosition()}, Vector2{5, 7}));
    }
    EXPECT_GT(farthest, 130.0f);
    EXPECT_LE(farthest, 100 * std::sqrt(2.0f) + 0.1f);
    item->Stop();
    Frames(20);
    EXPECT_EQ(hand->LocalPosition(), (Vector3{5, 7, 0}));
    item->Play();  // the second figure is centred where the first was
    Frame(0.05f);
    EXPECT_NEAR(hand->LocalPosition().x, 5 + 100 * std::sqrt(2.0f), 75.0f);
    EXPECT_NEAR(hand->LocalPosition().y, 7, 10.0f);
}

TEST_F(HintTimingTest, AGroupPlaysAndStopsItsMembers) {
    auto* group = SceneObject::Create("Group")->AddComponent<TutorialItemGroup>();
    auto* a = SceneObject::Create("A", &group->GetTransform())->AddComponent<CountingItem>();
    auto* b = SceneObject::Create("B", &group->GetTransform())->AddComponent<CountingItem>();
    group->items = {a, b, group};  // itself as a member is skipped, never recursed into
    group->Stop();
    group->Play();
    EXPECT_TRUE(group->GetSceneObject().ActiveSelf());
    EXPECT_EQ(a->plays + b->plays, 2);
    group->Stop();
    EXPECT_EQ(a->stops + b->stops, 4);
    EXPECT_FALSE(a->GetSceneObject().ActiveSelf());
}

}  // namespace
