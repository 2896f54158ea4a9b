// The HUD of the real main scene measured with the font the renderer draws with, on a common phone and a tall
// one: the coin counter holds the largest total on one line, and nothing in the top bar runs into anything
// else.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/menu_ui.h"
#include "font_face.h"
#include "gl_renderer.h"
#include "persistence/save_load_system.h"
#include "platform/object/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/game_fixture.h"

namespace {

struct ScreenRect {
    float left, right, bottom, top;
};

ScreenRect RectOf(const engine::Transform& t) {
    engine::Vector3 c[4];
    static_cast<const engine::RectTransform&>(t).GetWorldCorners(c);
    return {c[0].x, c[2].x, c[0].y, c[2].y};
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

class HudLayoutTest : public GameTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game->SetScreenSize(GetParam().first, GetParam().second);
        ASSERT_TRUE(StartGame());
        Frames(90);
        menu = MenuUI::Instance();
        ASSERT_NE(menu, nullptr);
    }
    // Width in screen pixels of `text` drawn by `label` at this screen's scale, as the renderer draws it.
    float DrawnWidth(const engine::Text& label, const std::string& text) {
        const ScreenRect r = RectOf(label.GetTransform());
        const float pixelsPerUnit =
            (r.top - r.bottom) /
            static_cast<const engine::RectTransform&>(label.GetTransform()).Rect().height;
        const bool bold = label.fontStyle == engine::FontStyle::Bold;
        const frontend::GlRendererOptions fonts;
        std::string error;
        auto font = frontend::FontFace::Load(bold ? fonts.boldFont : fonts.regularFont, error);
        EXPECT_NE(font, nullptr) << error;
        if (font == nullptr) return 0;
        const int pixels = static_cast<int>(static_cast<float>(label.fontSize) * pixelsPerUnit + 0.5f);
        return static_cast<float>(font->Render(text, pixels, 0, 0).width);
    }
    MenuUI* menu = nullptr;
};

TEST_P(HudLayoutTest, TheLargestCoinTotalFitsItsBoxAndTheTopBarKeepsClear) {
    SLS::Data()->Game.Coins.SetValue(std::numeric_limits<int>::max());
    Frame();
    engine::Text* coins = menu->coinsUI->coinsText.Get();
    ASSERT_NE(coins, nullptr);
    ASSERT_EQ(coins->GetText(), "2147483647");
    const ScreenRect coinBox = RectOf(coins->GetTransform());
    EXPECT_LE(DrawnWidth(*coins, coins->GetText()), coinBox.right - coinBox.left) << "the total would wrap";

    // The coin counter's whole box, the level label as drawn (a four-digit level) and the restart button.
    const ScreenRect counter = RectOf(menu->coinsUI->GetTransform());
    engine::Text* label = menu->levelUI->levelText.Get();
    ASSERT_NE(label, nullptr);
    const ScreenRect labelBox = RectOf(label->GetTransform());
    const float labelWidth = DrawnWidth(*label, "Level 1000");
    const float centre = (labelBox.left + labelBox.right) / 2;
    const ScreenRect labelText{centre - labelWidth / 2, centre + labelWidth / 2, labelBox.bottom,
                               labelBox.top};
    EXPECT_LE(labelWidth, labelBox.right - labelBox.left);
    EXPECT_FALSE(Overlap(counter, labelText));
    const ScreenRect restart = RectOf(menu->levelUI->restartButton->GetTransform());
    EXPECT_FALSE(Overlap(counter, restart));
    EXPECT_GE(counter.left, 0);
    EXPECT_LE(counter.right, static_cast<float>(GetParam().first));
}

INSTANTIATE_TEST_SUITE_P(Phones, HudLayoutTest,
                         ::testing::Values(std::pair{720, 1280}, std::pair{1080, 2400}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& p) {
                             return std::to_string(p.param.first) + "x" + std::to_string(p.param.second);
                         });

}  // namespace
