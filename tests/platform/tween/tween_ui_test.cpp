/*
 * Tests the tweens for UI components: fading an image or a canvas group, and sliding a rect along
 * one axis. Each test starts one tween, runs frames and reads the component back, also checking
 * what must stay untouched.
 */
#include <gtest/gtest.h>

#include "platform/object/scene_object.h"
#include "platform/tween/tween_ui.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

TEST_F(EngineTest, ImageFadeChangesOnlyAlphaAndStopsWithItsObject) {
    auto* o = SceneObject::CreateWith<RectTransform>("cover");
    auto* img = o->AddComponent<Image>();
    img->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    TweenUI::Fade(*img, 0.0f, 0.5f).SetEase(Ease::Linear);
    Frames(15, 1.0f / 60.0f);  // a quarter second: the first update already advances
    EXPECT_NEAR(img->GetColor().a, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(img->GetColor().r, 0.2f);
    EXPECT_FLOAT_EQ(img->GetColor().b, 0.6f);
    // The fade is still halfway here, so it has to die with its object rather than by finishing.
    Destroy(o);
    Frames(30);
    EXPECT_EQ(Tween::TotalLive(), 0);
}

TEST_F(EngineTest, CanvasGroupFadeFromAValueWritesItAtOnce) {
    auto* o = SceneObject::CreateWith<RectTransform>("group");
    auto* group = o->AddComponent<CanvasGroup>();
    group->SetAlpha(1.0f);
    TweenUI::Fade(*group, 1.0f, 0.2f).From(0.0f);
    // Read before any frame has run: the start value is written by From itself.
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.0f);
    Frames(20);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 1.0f);
}

TEST_F(EngineTest, AnchoredPositionTweensKeepTheOtherAxis) {
    auto* o = SceneObject::CreateWith<RectTransform>("label");
    // The cast succeeds because the object was created with a RectTransform as its transform.
    auto* rt = dynamic_cast<RectTransform*>(&o->GetTransform());
    rt->SetAnchoredPosition({10, 20});
    TweenUI::AnchorPosX(*rt, 110, 0.1f);
    Frames(10);
    EXPECT_FLOAT_EQ(rt->AnchoredPosition().x, 110);
    // The tween is given an x alone, so y has to keep the 20 set above.
    EXPECT_FLOAT_EQ(rt->AnchoredPosition().y, 20);
}

}  // namespace
