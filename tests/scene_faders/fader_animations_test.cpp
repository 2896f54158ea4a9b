/*
 * Runs three screen fader animations frame by frame and checks when their callbacks fire and what
 * state the visuals end in. Each fixture builds a fader with its images, text or items after the
 * engine is set up, and the tests then call show or hide and step time forward. Callback times are
 * compared with a tolerance of a few frames at 60 per second, since a callback can only be noticed
 * on a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scene_faders/fader_black_screen_animation.h"
#include "scene_faders/fader_circle_animation.h"
#include "scene_faders/fader_logos_scale_animation.h"
#include "support/engine_fixture.h"
#include "support/ui_objects.h"

using namespace Quenfel::SceneFaders;
using engine::SceneObject;

namespace {

class BlackScreenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fader = AddUi<FaderBlackScreenAnimation>("BlackScreen");
        fader->fadeImage = AddUi<engine::Image>("Cover", &fader->GetTransform());
        fader->loadingTextCanvas = AddUi<engine::CanvasGroup>("Loading", &fader->GetTransform());
        fader->loadingText = AddUi<engine::Text>("Label", &fader->GetTransform());
    }
    FaderBlackScreenAnimation* fader = nullptr;
};

TEST_F(BlackScreenTest, ShowOnAnOpaqueCoverStillTakesTheWholeFade) {
    fader->ShowImmediately();
    // Stays at -1 if the callback never comes, which makes the time difference wrong and fails the
    // check.
    float calledAt = -1;
    const float startedAt = engine::Time::Get().time;
    // The cover is already opaque, so nothing visible changes, yet the callback must wait the full
    // 0.5 seconds and not fire at once.
    fader->Show([&] { calledAt = engine::Time::Get().time; });
    Frames(40);
    EXPECT_NEAR(calledAt - startedAt, 0.5f, 1.5f / 60.0f);
    EXPECT_FLOAT_EQ(fader->fadeImage->GetColor().a, 1.0f);
}

TEST_F(BlackScreenTest, LoadingLabelGainsADotEverySecondAndStartsOver) {
    fader->dotsSpeed = 1;
    std::vector<std::string> seen;
    Frames(5, 0.1f);  // sample in the middle of each second, away from the step edges
    // The samples fall about 0.5, 1.5, 2.5, 3.5 and 4.5 seconds in. The number of dots follows the
    // whole seconds and wraps after three, so the fifth sample has none again.
    for (int second = 0; second < 5; ++second) {
        fader->LoadingText();
        seen.push_back(fader->loadingText->GetText());
        Frames(10, 0.1f);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));
}

TEST_F(BlackScreenTest, HideFadesBothVisualsAndCallsBackOnce) {
    fader->ShowImmediately();
    // Counted because two visuals fade together, and one callback for each of them would give 2.
    int calls = 0;
    fader->Hide([&] { ++calls; });
    Frames(40);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(fader->fadeImage->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(fader->loadingTextCanvas->GetAlpha(), 0.0f);
}

class CircleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fader = AddUi<FaderCircleAnimation>("Circles");
        FaderCircleAnimation::AnimationData item;
        item.image = AddUi<engine::Image>("Circle", &fader->GetTransform());
        item.showScaleSize = 3;
        item.hideScaleSize = 5;
        // The fade lasts longer than the scaling, so the tests can tell which of the two the
        // callback waits for.
        item.showFadeDuration = 0.4f;
        item.showScaleDuration = 0.2f;
        item.showFadeOut = true;
        fader->animationItems.push_back(item);
        fader->logo = AddUi<engine::Image>("Logo", &fader->GetTransform());
    }
    FaderCircleAnimation* fader = nullptr;
};

TEST_F(CircleTest, FlashingCircleEndsWhereItStartedAndCallsBackAfterTheFade) {
    fader->HideImmediately();
    // Switched on explicitly, so that Show starts on an active object whatever state
    // HideImmediately left it in.
    fader->GetSceneObject().SetActive(true);
    float calledAt = -1;
    const float startedAt = engine::Time::Get().time;
    fader->Show([&] { calledAt = engine::Time::Get().time; });
    Frames(40);
    EXPECT_NEAR(calledAt - startedAt, 0.4f, 1.5f / 60.0f);
    // With showFadeOut set the circle is transparent again at the end, while its scale stays at
    // the show size of 3.
    EXPECT_NEAR(fader->animationItems[0].image->GetColor().a, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(fader->animationItems[0].image->GetTransform().LocalScale().x, 3.0f);
}

TEST_F(CircleTest, HideStartsFromTheShowScaleAndLaterRequestWins) {
    fader->animationItems[0].image->GetTransform().SetLocalScale(engine::Vector3{0.25f});
    int showCalls = 0, hideCalls = 0;
    fader->Show([&] { ++showCalls; });
    fader->Hide([&] { ++hideCalls; });
    // No frame has run since Hide, so the jump from 0.25 to 3 comes from the call itself: hiding
    // starts from the show scale, not from the current one.
    EXPECT_FLOAT_EQ(fader->animationItems[0].image->GetTransform().LocalScale().x, 3.0f);
    Frames(60);
    // Hide replaced the pending Show, whose callback is dropped and not fired late.
    EXPECT_EQ(showCalls, 0);
    EXPECT_EQ(hideCalls, 1);
    EXPECT_FLOAT_EQ(fader->animationItems[0].image->GetTransform().LocalScale().x, 0.0f);  // hidden at the end
}

TEST_F(CircleTest, ShowImmediatelyShrinksTheLogoForGood) {
    fader->ShowImmediately();
    EXPECT_FLOAT_EQ(fader->logo->GetTransform().LocalScale().x, 0.0f);
    // Empty callbacks are accepted here. The later Hide and Show must not bring the logo back from
    // zero scale.
    fader->Hide({});
    fader->Show({});
    Frames(60);
    EXPECT_FLOAT_EQ(fader->logo->GetTransform().LocalScale().x, 0.0f);
}

class LogosTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fader = AddUi<FaderLogosScaleAnimation>("Logos");
        for (int i = 0; i < 5; ++i) {
            // The items are the transforms of plain scene objects, because this animation is
            // checked only by scale and order.
            fader->items.emplace_back(&SceneObject::Create("Logo", &fader->GetTransform())->GetTransform());
        }
    }
    FaderLogosScaleAnimation* fader = nullptr;
};

TEST_F(LogosTest, FiveItemsCallBackAfterTheirDelaysAndOneAppearTime) {
    fader->HideImmediately();
    float calledAt = -1;
    const float startedAt = engine::Time::Get().time;
    fader->Show([&] { calledAt = engine::Time::Get().time; });
    Frames(120);
    // The wider tolerance of three frames leaves room for the staggered starts, which add up over
    // several steps.
    EXPECT_NEAR(calledAt - startedAt, 1.5f, 3.0f / 60.0f);
    for (auto& item : fader->items) EXPECT_FLOAT_EQ(item->LocalScale().x, 1.0f);
}

TEST_F(LogosTest, ImmediateChangesDrawANewOrderEachTime) {
    std::vector<engine::Transform*> first, second;
    fader->ShowImmediately();
    for (auto& r : fader->items) first.push_back(r.Get());
    bool differs = false;
    // A new draw may repeat the old order by chance; five items have only 120 orders. Up to ten
    // tries make a false failure very unlikely, and the loop stops at the first difference.
    for (int tries = 0; tries < 10 && !differs; ++tries) {
        fader->ShowImmediately();
        second.clear();
        for (auto& r : fader->items) second.push_back(r.Get());
        differs = first != second;
    }
    EXPECT_TRUE(differs);
}

}  // namespace
