/*
 * Checks how screens appear and disappear: the fade of the canvas group, the switching of the
 * content child, the show and hide events, and the staggered growth of panels. Screens are built
 * before Boot(), because that is when they initialise; one that is switched off at that moment
 * misses it for good. After that the tests call Show, Hide or HideInstant and step time in small
 * frames to see the order of events.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/object/time.h"
#include "platform/ui/canvas_group.h"
#include "ui/animated_panels_screen_ui.h"
#include "ui/base_canvas_group_ui.h"
#include "ui_fixture.h"

using Quenfel::UI::AnimatedPanelsScreenUI;
using Quenfel::UI::BaseCanvasGroupUI;
using Quenfel::UI::BaseUIBehaviour;
using Quenfel::UI::UIElementAppearData;

namespace {

// Builds screens of either type in code and reads back the two values that show their state, panel
// scale and group alpha.
class ScreenFrameworkTest : public UiTest {
protected:
    // A screen with its content child and a canvas group; `delays` gives one panel per entry.
    template <typename T>
    T* MakeScreen(bool hideOnInit, std::initializer_list<float> delays = {}) {
        // The canvas group sits on the root while the content is a child. Hiding switches off the
        // child, so the root stays active and can be shown again.
        engine::SceneObject* root = Make("Screen");
        root->AddComponent<engine::CanvasGroup>();
        T* screen = root->AddComponent<T>();
        engine::SceneObject* content = Make("Content", root);
        screen->content = content;
        screen->hideOnInit = hideOnInit;
        // Decided at compile time, as BaseCanvasGroupUI has no panels member. For such a screen
        // the delays are ignored.
        if constexpr (std::is_base_of_v<AnimatedPanelsScreenUI, T>) {
            for (float d : delays) {
                UIElementAppearData panel;
                panel.elementTransform = &Make("Panel", content)->GetTransform();
                panel.appearElementDelay = d;
                screen->panels.push_back(panel);
            }
        }
        return screen;
    }
    static float PanelScale(const AnimatedPanelsScreenUI& s, size_t i) {
        return s.panels[i].elementTransform->LocalScale().x;
    }
    static float Alpha(BaseUIBehaviour& s) { return s.GetSceneObject().GetComponent<engine::CanvasGroup>()->alpha; }
};

TEST_F(ScreenFrameworkTest, PanelsStartAfterTheSumOfTheirDelaysInRealTime) {
    auto* screen = MakeScreen<AnimatedPanelsScreenUI>(true, {0.2f, 0.2f, 0.5f});
    Boot();
    // Game time runs at a quarter; the delays count real time all the same.
    engine::Time::Get().timeScale = 0.25f;
    screen->Show();
    // -1 means not started yet, and it would fail the checks below if a panel never grew.
    std::array<float, 3> started{-1, -1, -1};
    float t = 0;
    const float step = 0.01f;
    // 120 frames of 0.01 s make 1.2 s, enough to pass the last start at 0.9 s.
    for (int frame = 0; frame < 120; ++frame) {
        Frame(step);
        t += step;
        for (size_t i = 0; i < 3; ++i) {
            if (started[i] < 0 && PanelScale(*screen, i) > 0) started[i] = t;
        }
    }
    // Each delay adds to those before it: 0.2, 0.2 + 0.2 = 0.4, 0.4 + 0.5 = 0.9. Counted in game
    // time at a quarter speed, the first panel would start at 0.8 s. The tolerance is one and a
    // half frames.
    EXPECT_NEAR(started[0], 0.2f, 0.015f);
    EXPECT_NEAR(started[1], 0.4f, 0.015f);
    EXPECT_NEAR(started[2], 0.9f, 0.015f);
}

TEST_F(ScreenFrameworkTest, HideDuringTheAppearRoutineKillsRunningPanelsButLaterOnesStillStart) {
    auto* screen = MakeScreen<AnimatedPanelsScreenUI>(true, {0.2f, 0.2f, 0.5f});
    // Long enough for panel 2, due at 0.9 s, to start while the fade that begins at 0.45 s is
    // still running until 1.05 s.
    screen->fadeTime = 0.6f;
    Boot();
    int hides = 0;
    screen->OnHide.Subscribe([&] { ++hides; });
    screen->Show();
    Run(0.45f, 0.01f);  // panels 0 and 1 are growing, panel 2 still waits
    ASSERT_GT(PanelScale(*screen, 1), 0);
    screen->Hide();
    // Hide stops the growth where it is, without resetting the scale. The scales return to 0 when
    // the fade ends.
    const float frozen = PanelScale(*screen, 1);
    Run(0.5f, 0.01f);  // 0.95 s after Show: the fade (0.6 s) is still running
    EXPECT_FLOAT_EQ(PanelScale(*screen, 1), frozen);
    EXPECT_GT(PanelScale(*screen, 2), 0) << "a panel whose delay had not passed still gets its tween";
    EXPECT_TRUE(screen->content->ActiveSelf());
    // The event belongs to the end of the fade, not to the call of Hide.
    EXPECT_EQ(hides, 0);
    Run(0.2f, 0.01f);  // the fade has ended: HideInstant
    EXPECT_FALSE(screen->content->ActiveSelf());
    EXPECT_EQ(hides, 1);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(PanelScale(*screen, i), 0) << i;
}

TEST_F(ScreenFrameworkTest, InitHidesOrLeavesTheContentOnButAlwaysTransparent) {
    auto* hidden = MakeScreen<BaseCanvasGroupUI>(true);
    auto* shown = MakeScreen<BaseCanvasGroupUI>(false);
    Boot();
    EXPECT_FALSE(hidden->content->ActiveSelf());
    EXPECT_TRUE(shown->content->ActiveSelf());
    EXPECT_TRUE(shown->GetSceneObject().ActiveSelf());
    // Even with its content left on, the screen cannot be seen until Show fades it in.
    EXPECT_EQ(Alpha(*shown), 0);
    EXPECT_EQ(Alpha(*hidden), 0);
}

TEST_F(ScreenFrameworkTest, ShowFadesInAndEveryShowAndHideRaisesItsEvent) {
    auto* screen = MakeScreen<AnimatedPanelsScreenUI>(true);  // no panels: only the fade
    Boot();
    int shows = 0, hides = 0;
    screen->OnShow.Subscribe([&] { ++shows; });
    screen->OnHide.Subscribe([&] { ++hides; });
    screen->Show();
    EXPECT_TRUE(screen->content->ActiveSelf());
    EXPECT_EQ(Alpha(*screen), 0);
    Run(0.25f);
    EXPECT_GT(Alpha(*screen), 0);
    EXPECT_LT(Alpha(*screen), 1);
    Run(0.3f);
    EXPECT_EQ(Alpha(*screen), 1);
    // Showing a screen that is already shown raises the event again, so a subscriber must cope
    // with repeated calls.
    screen->Show();
    screen->HideInstant();
    screen->HideInstant();  // already hidden: raised again
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(hides, 2);
    EXPECT_FALSE(screen->content->ActiveSelf());
}

TEST_F(ScreenFrameworkTest, AnElementThatStartsAfterInitNeverInitialises) {
    auto* screen = MakeScreen<BaseCanvasGroupUI>(true);
    // Switched off during Boot(), the screen is passed over by initialisation, and switching it on
    // later does not make up for it. The content stays on and alpha keeps its starting value of 1.
    screen->GetSceneObject().SetActive(false);
    Boot();
    screen->GetSceneObject().SetActive(true);
    Frames(3);
    EXPECT_TRUE(screen->content->ActiveSelf()) << "hideOnInit never ran";
    EXPECT_EQ(Alpha(*screen), 1);
}

}  // namespace
