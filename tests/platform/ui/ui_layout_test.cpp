/*
 * Checks where UI rectangles land on screen by building small canvas trees in code and comparing
 * world corners with numbers worked out by hand. The fixture sets the screen size, makes the root
 * canvas and creates children from anchors, pivot, position and size. Tests of plain rectangle
 * geometry read the corners straight after a setter, while tests of canvas scaling and layout
 * groups call Frame() first, because those results are produced during a frame. The last tests
 * cover the slider and the filled image, whose values and rectangles are also read without a
 * frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Shared helpers for the tests. A test calls MakeCanvas() first, hangs rectangles under the
// returned root with Make(), and checks them with ExpectCorners().
class UiLayoutTest : public EngineTest {
protected:
    // The expected pixels in the tests assume this size unless they call SetScreenSize(). It also
    // matches the reference resolution that the scaler expectations use, so here one canvas unit
    // is one pixel.
    void ConfigureEngine(EngineConfig& c) override {
        c.screenWidth = 1080;
        c.screenHeight = 1920;
    }
    // Builds the root with a scaler and a canvas, keeps the canvas in the fixture so tests can
    // read its scale factor, and returns the transform to use as parent. A second call would
    // replace the stored canvas.
    RectTransform* MakeCanvas() {
        auto* o = SceneObject::CreateWith<RectTransform>("Canvas");
        o->AddComponent<CanvasScaler>();
        canvas = o->AddComponent<Canvas>();
        return static_cast<RectTransform*>(&o->GetTransform());
    }
    // Creates a rectangle under the parent and applies the anchors and pivot before the size and
    // position, which are measured relative to them. Note that the position argument comes before
    // the size.
    static RectTransform* Make(const char* name, RectTransform* parent, Vector2 aMin, Vector2 aMax,
                               Vector2 pivot, Vector2 pos, Vector2 size) {
        auto* o = SceneObject::CreateWith<RectTransform>(name, parent);
        // The cast is valid because the object was created with a RectTransform as its transform.
        auto* rt = static_cast<RectTransform*>(&o->GetTransform());
        rt->SetAnchorMin(aMin);
        rt->SetAnchorMax(aMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    // Compares two opposite corners, index 0 being the lower left and index 2 the upper right,
    // which is enough to fix an upright rectangle. The tolerance of a thousandth of a pixel
    // absorbs float rounding.
    static void ExpectCorners(const RectTransform* rt, Vector2 lowerLeft, Vector2 upperRight) {
        Vector3 c[4];
        rt->GetWorldCorners(c);
        EXPECT_NEAR(c[0].x, lowerLeft.x, 1e-3);
        EXPECT_NEAR(c[0].y, lowerLeft.y, 1e-3);
        EXPECT_NEAR(c[2].x, upperRight.x, 1e-3);
        EXPECT_NEAR(c[2].y, upperRight.y, 1e-3);
    }
    // Set by MakeCanvas() and null before it, so a test must make the canvas before reading this.
    Canvas* canvas = nullptr;
};

// One placement and the corners it must give. The size is the span between the anchors plus
// sizeDelta: "stretch with margins" gets 1080 - 20 by 1920 - 40, which is 1060 by 1880, centred to
// leave 10 at the sides and 20 above and below. For "top strip" the pivot is the top edge, so it
// sits at 1920 - 10 = 1910 and the strip reaches down 100 to 1810.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector2 lowerLeft, upperRight;  // screen pixels on 1080 x 1920
};

TEST_F(UiLayoutTest, OverlayRectanglesAreScreenPixelsForAnchorAndPivotCombinations) {
    RectTransform* root = MakeCanvas();
    const RectCase cases[] = {
        {"centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 200}, {490, 860}, {590, 1060}},
        {"lower-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
        {"upper-right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850}, {1070, 1900}},
        {"lower-left anchor, centre pivot",
         {0, 0},
         {0, 0},
         {.5f, .5f},
         {50, 25},
         {100, 50},
         {0, 0},
         {100, 50}},
        {"stretch with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {10, 20}, {1070, 1900}},
        {"top strip", {0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {0, 100}, {0, 1810}, {1080, 1910}},
        {"right column", {1, 0}, {1, 1}, {1, .5f}, {0, 0}, {200, 0}, {880, 0}, {1080, 1920}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt =
            Make(c.name, root, c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
        ExpectCorners(rt, c.lowerLeft, c.upperRight);
        // Reads back the position that was set, to show that resolving the corners did not alter
        // it.
        EXPECT_EQ(rt->AnchoredPosition(), c.anchoredPosition);
    }
}

TEST_F(UiLayoutTest, ScalerWorksFromTheReferenceResolution) {
    // Width and height shrink by the same two thirds, so the scale is the same whichever side the
    // scaler matches.
    game->SetScreenSize(720, 1280);
    RectTransform* root = MakeCanvas();
    Frame();
    const float s = 720.0f / 1080.0f;
    EXPECT_NEAR(canvas->ScaleFactor(), s, 1e-6);
    RectTransform* rt = Make("b", root, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50});
    ExpectCorners(rt, {10 * s, 20 * s}, {110 * s, 70 * s});
    RectTransform* full = Make("f", root, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    ExpectCorners(full, {0, 0}, {720, 1280});

    // The screen changes shape: the canvas follows on the next frame.
    game->SetScreenSize(1080, 2400);
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    // The width ratio is 1080 / 1080 = 1 and the height ratio 2400 / 1920 = 1.25. A match of 0
    // takes the width, 1 takes the height, and 0.5 gives their geometric mean, about 1.118, not
    // the plain average 1.125.
    struct {
        float match, scale;
    } matches[] = {{0, 1}, {1, 1.25f}, {0.5f, std::sqrt(1.25f)}};
    for (auto m : matches) {
        scaler->matchWidthOrHeight = m.match;
        Frame();
        EXPECT_NEAR(canvas->ScaleFactor(), m.scale, 1e-5);
        // Whatever the scale, the stretched child must still cover the screen. At 1.25 the canvas
        // is therefore 864 by 1920 units.
        ExpectCorners(full, {0, 0}, {1080, 2400});
    }
}

// The reverse direction: a world position is turned back into an offset from the anchor. The coin
// is anchored at the screen's upper right corner, so the point (100, 200) reads back as (-980,
// -1720).
TEST_F(UiLayoutTest, MovingInWorldSpaceUpdatesTheAnchoredPosition) {
    RectTransform* root = MakeCanvas();
    RectTransform* coin = Make("coin", root, {1, 1}, {1, 1}, {.5f, .5f}, {0, 0}, {50, 50});
    coin->SetPosition({100, 200, 0});  // a screen point, as the coin flight sets it
    EXPECT_NEAR(coin->AnchoredPosition().x, 100 - 1080, 1e-3);
    EXPECT_NEAR(coin->AnchoredPosition().y, 200 - 1920, 1e-3);
    ExpectCorners(coin, {75, 175}, {125, 225});
}

TEST_F(UiLayoutTest, StretchedChildrenFollowTheirParentsSize) {
    RectTransform* root = MakeCanvas();
    RectTransform* panel = Make("panel", root, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 400});
    RectTransform* inner = Make("inner", panel, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20});
    RectTransform* corner = Make("corner", inner, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
    // Resized after the children exist and checked without a frame, so both levels below must
    // follow at once. The panel now covers x 240 to 840 and y 760 to 1160, and the inner rectangle
    // stays 10 inside it on each side.
    panel->SetSizeDelta({600, 400});
    ExpectCorners(inner, {240 + 10, 760 + 10}, {840 - 10, 1160 - 10});
    ExpectCorners(corner, {820, 1140}, {830, 1150});
    EXPECT_EQ(inner->SizeDelta(), Vector2(-20, -20));
}

// Each step moves the panel's lower left corner, first to (540, 960), then to (0, 0), then to
// (100, 100). The child is anchored to that corner and must stay 5 to the right and 5 above it.
TEST_F(UiLayoutTest, ChildrenKeepTheirAnchoredPlaceWhenTheParentMovesItsAnchorsOrPivot) {
    RectTransform* root = MakeCanvas();
    RectTransform* panel = Make("panel", root, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 400});
    RectTransform* corner = Make("corner", panel, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {10, 10});
    panel->SetPivot({0, 0});  // the panel's lower-left corner moves to the screen centre
    ExpectCorners(corner, {545, 965}, {555, 975});
    EXPECT_EQ(corner->AnchoredPosition(), Vector2(5, 5));
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({0, 0});
    ExpectCorners(corner, {5, 5}, {15, 15});
    panel->SetPosition({100, 100, 0});
    ExpectCorners(corner, {105, 105}, {115, 115});
    EXPECT_EQ(corner->AnchoredPosition(), Vector2(5, 5));
}

TEST_F(UiLayoutTest, ReparentingKeepsTheWorldPlaceOrTheAnchoredPlace) {
    RectTransform* root = MakeCanvas();
    RectTransform* a = Make("a", root, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
    RectTransform* b = Make("b", root, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
    RectTransform* item = Make("item", a, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20});
    // Passing true keeps the world place, so the anchored position is recomputed from the lower
    // left corner of the new parent, which is at (980, 1820).
    item->SetParent(b, true);
    ExpectCorners(item, {10, 10}, {30, 30});
    EXPECT_EQ(item->AnchoredPosition(), Vector2(10 - 980, 10 - 1820));
    item->SetParent(a, false);
    // Moving back with false kept the large negative offset, so the position is reset before the
    // second move is tried.
    item->SetAnchoredPosition({10, 10});
    item->SetParent(b, false);
    EXPECT_EQ(item->AnchoredPosition(), Vector2(10, 10));
    ExpectCorners(item, {990, 1830}, {1010, 1850});
}

// Offsets are distances from the anchors to the matching edges, so with full stretch they act as
// margins. An edge that is not named must stay where it was.
TEST_F(UiLayoutTest, EdgeOffsetsMoveOneEdgeOnly) {
    RectTransform* root = MakeCanvas();
    RectTransform* rt = Make("bar", root, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    rt->SetOffsetMin({30, 40});                  // left 30, bottom 40
    // The current y is passed back in so that the top edge does not move.
    rt->SetOffsetMax({-50, rt->OffsetMax().y});  // right 50
    ExpectCorners(rt, {30, 40}, {1030, 1920});
    // Axis 1 is the vertical one. The anchors stay stretched, so a height of 100 is reached
    // through a size delta of 100 - 1920 = -1820.
    rt->SetSizeWithCurrentAnchors(1, 100);
    EXPECT_NEAR(rt->Rect().height, 100, 1e-3);
}

TEST_F(UiLayoutTest, HorizontalLayoutPlacesChildrenInARow) {
    RectTransform* root = MakeCanvas();
    RectTransform* row = Make("row", root, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {500, 100});
    auto* group = row->GetSceneObject().AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom, as the inner box in the table below shows.
    group->padding = {10, 20, 5, 15};
    group->spacing = 8;
    // With expansion off the children stay packed with just the spacing between them, and the
    // alignment decides where the block goes.
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    RectTransform* a = Make("a", row, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {50, 40});
    // Its width of 999 would push the others far off, so the expected places hold only if an
    // inactive child takes neither room nor spacing.
    RectTransform* hidden = Make("h", row, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {999, 40});
    // The pivot differs from that of the first child to show that placement goes by the
    // rectangle's edges, not by its pivot.
    RectTransform* b = Make("b", row, {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {70, 20});
    hidden->GetSceneObject().SetActive(false);

    // The visible block is 50 + 8 + 70 = 128 wide in an inner width of 470. Centred, it starts at
    // 110 + 171 = 281, and the second child follows 58 later at 339. Vertically each child is
    // aligned by its own height: at the top of the box, 195 - 40 = 155 and 195 - 20 = 175.
    struct {
        TextAnchor align;
        float aLeft, aBottom, bLeft, bBottom;
    } cases[] = {
        // Inner box: x 110..580, y 115..195 (bottom 15, top 5).
        {TextAnchor::UpperLeft, 110, 155, 168, 175},
        {TextAnchor::MiddleCenter, 110 + (470 - 128) / 2.0f, 135, 110 + (470 - 128) / 2.0f + 58, 145},
        {TextAnchor::LowerRight, 580 - 128, 115, 580 - 70, 115},
    };
    for (auto c : cases) {
        group->childAlignment = c.align;
        Frame();
        ExpectCorners(a, {c.aLeft, c.aBottom}, {c.aLeft + 50, c.aBottom + 40});
        ExpectCorners(b, {c.bLeft, c.bBottom}, {c.bLeft + 70, c.bBottom + 20});
    }
}

TEST_F(UiLayoutTest, VerticalLayoutRunsTopDownAndCanSizeChildren) {
    RectTransform* root = MakeCanvas();
    RectTransform* col = Make("col", root, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 310});
    auto* group = col->GetSceneObject().AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    // The group now sets the sizes, so the children's own 10 by 10 is ignored. The height left
    // after the spacing is 310 - 10 = 300, which gives 150 to each child across the full width of
    // 200.
    group->childControlWidth = group->childControlHeight = true;
    RectTransform* first = Make("1", col, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10});
    RectTransform* second = Make("2", col, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 10});
    Frame();
    ExpectCorners(first, {0, 160}, {200, 310});
    ExpectCorners(second, {0, 0}, {200, 150});
    // The first child moves from the top slot to the bottom one, although the sibling order is
    // unchanged.
    group->reverseArrangement = true;
    Frame();
    ExpectCorners(first, {0, 0}, {200, 150});
}

// Changes the row's spacing from inside a frame, the way a game script would.
class SpacingScript : public Behaviour {
public:
    // Not owned. While it is null, Update() does nothing, so the script can be attached before it
    // has a target.
    LayoutGroup* group = nullptr;
    float spacing = 0;
    // Writes the plain field in each update, so once a group is set, its spacing stays at this
    // value in later frames too.
    void Update() override {
        if (group != nullptr) group->spacing = spacing;
    }
};

// The layout skips frames in which nothing it reads changed; what a frame changes (a plain setting written by
// a script, a new sibling order, a child switched off) must still show when that frame ends.
TEST_F(UiLayoutTest, ChangesMadeDuringAFrameAreLaidOutByItsEnd) {
    RectTransform* root = MakeCanvas();
    RectTransform* row = Make("row", root, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {500, 100});
    auto* group = row->GetSceneObject().AddComponent<HorizontalLayoutGroup>();
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    RectTransform* a = Make("a", row, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {50, 100});
    RectTransform* b = Make("b", row, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {70, 100});
    // Attached without a group, so the first frame shows the row with no spacing and the second
    // child directly after the first at 50.
    auto* script = root->GetSceneObject().AddComponent<SpacingScript>();
    Frame();
    ExpectCorners(b, {50, 0}, {120, 100});

    script->group = group;
    script->spacing = 30;
    // The new spacing is written during this frame's update and must already show at its end: 50 +
    // 30 = 80.
    Frame();
    ExpectCorners(b, {80, 0}, {150, 100});

    // Now the wider child leads, so the other starts at 70 + 30 = 100, the script still holding
    // the spacing at 30.
    b->SetAsFirstSibling();
    Frame();
    ExpectCorners(b, {0, 0}, {70, 100});
    ExpectCorners(a, {100, 0}, {150, 100});

    b->GetSceneObject().SetActive(false);
    Frame();
    ExpectCorners(a, {0, 0}, {50, 100});

    // A script turning or scaling the screen canvas itself is undone by the next fit.
    root->SetLocalScale({2, 2, 1});
    root->SetLocalRotation(math::Euler({0, 0, 30}));
    Frame();
    // The fitted scale is 1 because the screen has the reference size. The row is checked again
    // below to show that its content came back with the canvas.
    EXPECT_EQ(root->LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(root->LocalRotation(), math::kIdentity);
    ExpectCorners(a, {0, 0}, {50, 100});
}

// Objects switched, re-parented, made and destroyed outside the UI (bullets do so all through play) leave
// the layout alone; the same kinds of change to what the layout reads are laid out by the frame's end.
TEST_F(UiLayoutTest, ActivityElsewhereSkipsTheLayoutButItsOwnIsLaidOut) {
    // A screen below the reference size makes the fitted scale 2/3, so a fitted canvas can be told
    // apart from one left at 1.
    game->SetScreenSize(720, 1280);
    RectTransform* root = MakeCanvas();
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    RectTransform* row = Make("row", root, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {500, 100});
    auto* group = row->GetSceneObject().AddComponent<HorizontalLayoutGroup>();
    group->childForceExpandWidth = group->childForceExpandHeight = false;
    RectTransform* a = Make("a", row, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {50, 100});
    RectTransform* b = Make("b", row, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {70, 100});
    // A second screen canvas under a plain holder: moving the holder changes whether it is a root.
    Transform& holder = SceneObject::Create("holder")->GetTransform();
    auto* secondObject = SceneObject::CreateWith<RectTransform>("second", &holder);
    secondObject->AddComponent<CanvasScaler>();
    auto* second = secondObject->AddComponent<Canvas>();
    // Lets the first layout finish, so that the run count taken below is a settled starting point.
    Frame();
    const float fitted = 720.0f / 1080.0f;
    ASSERT_NEAR(second->ScaleFactor(), fitted, 1e-6);

    // The counter shows whether the layout ran at all, which unchanged corners could not tell.
    const uint64_t runs = game->Events().LayoutRuns();
    SceneObject* pool = SceneObject::Create("pool");
    SceneObject* bullet = SceneObject::Create("bullet", &pool->GetTransform());
    bullet->SetActive(false);
    // The bullet leaves the pool before the pool is destroyed, so it is no longer a child of it
    // when that happens.
    bullet->GetTransform().SetParent(nullptr);
    bullet->SetActive(true);
    bullet->AddComponent<SpacingScript>()->SetEnabled(false);
    Destroy(pool);
    // Two frames, so that a run put off until the second one would be counted as well.
    Frames(2);
    EXPECT_EQ(game->Events().LayoutRuns(), runs);

    // A named change followed by one frame and then its check. The steps share the objects above
    // and build on each other, so their order matters: the scaler is destroyed last because the
    // earlier checks need the fitted scale.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<void()> check;
    };
    const Step steps[] = {
        {"a child switched off", [&] { a->GetSceneObject().SetActive(false); },
         [&] { ExpectCorners(b, {0, 0}, {70 * fitted, 100 * fitted}); }},
        {"on again", [&] { a->GetSceneObject().SetActive(true); },
         [&] { ExpectCorners(b, {50 * fitted, 0}, {120 * fitted, 100 * fitted}); }},
        {"the group switched on again after its children were reordered",
         [&] {
             // A frame passes while the group is off, so the reorder happens when this group is
             // not laying out. Switching it on must still pick up the new order, which puts the
             // first child at 70 units, about 46.7 pixels.
             group->SetEnabled(false);
             b->SetAsFirstSibling();
             Frame();
             group->SetEnabled(true);
         },
         [&] { ExpectCorners(a, {70 * fitted, 0}, {120 * fitted, 100 * fitted}); }},
        {"the second canvas's holder moved under the first", [&] { holder.SetParent(root); },
         [&] { EXPECT_EQ(second->ScaleFactor(), 1.0f) << "nested: not fitted"; }},
        {"moved out again", [&] { holder.SetParent(nullptr); },
         [&] { EXPECT_NEAR(second->ScaleFactor(), fitted, 1e-6); }},
        {"the first canvas's scaler destroyed", [&] { Destroy(scaler); },
         [&] { EXPECT_EQ(canvas->ScaleFactor(), 1.0f); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Frame();
        // The check comes after a single frame, so a change that took two frames to show would
        // fail here.
        step.check();
    }
}

TEST_F(UiLayoutTest, SliderClampsRoundsAndMovesItsFill) {
    RectTransform* root = MakeCanvas();
    RectTransform* track = Make("slider", root, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {1000, 40});
    RectTransform* fill = Make("fill", track, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    auto* slider = track->GetSceneObject().AddComponent<Slider>();
    slider->fillRect = fill;
    std::vector<float> heard;
    slider->onValueChanged.Subscribe([&](float v) { heard.push_back(v); });

    // The rows run in order on one slider with the range 0 to 1. NAN must leave the value at 1,
    // where the 7 before it put it, and must not reach the listener.
    struct {
        float set, expect;
    } plain[] = {{0.25f, 0.25f}, {-3, 0}, {7, 1}, {NAN, 1}};
    for (auto c : plain) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->Value(), c.expect);
    }
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0, 1})) << "no call when the value does not move";
    ExpectCorners(fill, {0, 0}, {1000, 40});

    slider->SetMaxValue(10);
    // Whole numbers round to the nearest, so 3.4 gives 3 and 3.6 gives 4. In the range 0 to 10
    // that is 0.4, and the fill covers 400 of the track's 1000.
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider->Value(), 3);
    slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider->Value(), 4);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.4f);
    ExpectCorners(fill, {0, 0}, {400, 40});
    slider->SetMaxValue(2);
    EXPECT_FLOAT_EQ(slider->Value(), 2) << "a shrinking range pulls the value in";
    // The listener's last value must still be 2. That shows both that the clamp above was reported
    // and that this silent change to 0 was not.
    slider->SetValueWithoutNotify(0);
    EXPECT_FLOAT_EQ(heard.back(), 2);
    // The minimum is raised while the maximum is still 2, so the range narrows to a single point
    // without ever being inverted.
    slider->SetMinValue(0.5f);
    slider->SetMaxValue(0.5f);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0) << "an empty range has no fraction";
}

TEST_F(UiLayoutTest, FilledImageShowsItsAmount) {
    RectTransform* root = MakeCanvas();
    RectTransform* bar = Make("bar", root, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 20});
    auto* img = bar->GetSceneObject().AddComponent<Image>();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Horizontal;
    img->SetFillAmount(0.25f);
    EXPECT_FLOAT_EQ(img->FilledRect().width, 50);
    // The other origin fills from the right: a quarter of 200 is 50, so the filled part starts at
    // 200 - 50 = 150.
    img->fillOrigin = 1;
    EXPECT_FLOAT_EQ(img->FilledRect().x, 150);
    img->SetFillAmount(2);
    EXPECT_FLOAT_EQ(img->FillAmount(), 1);
    // NAN must leave the amount at the 1 that the clamped 2 gave, since it has no place in the
    // range.
    img->SetFillAmount(NAN);
    EXPECT_FLOAT_EQ(img->FillAmount(), 1);
}

}  // namespace
