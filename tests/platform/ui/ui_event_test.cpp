/*
 * Feeds raw pointer, text and key input into a running engine and checks which UI objects react,
 * in what order and with what values. A test builds boxes under a canvas, feeds input, runs
 * Frame() to have it processed, and then looks at the result. Most pointer tests attach a
 * PointerRecorder, which appends a line to the fixture's log through the file-wide journal
 * pointer, so one exact comparison covers the receiver, the order and the absence of further
 * events. Others read the state of a button, slider or input field, or ask the event system for a
 * raycast directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "support/engine_fixture.h"
#include "support/ui_objects.h"

using namespace engine;

namespace {

// Points at the running fixture's log. Recorders are created by the engine through AddComponent
// and get no reference to the fixture, so they reach the log through this pointer. It is null
// outside a UiEventTest, and Note does not check for that.
std::vector<std::string>* journal = nullptr;

// Writes "<object>.<event>#<pointer>" for every pointer event it gets.
class PointerRecorder : public Behaviour,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IDragHandler,
                        public IBeginDragHandler,
                        public IEndDragHandler {
public:
    // The movement carried by each OnDrag, in order of arrival; the journal line leaves it out.
    std::vector<Vector2> drags;
    void Note(const char* what, const PointerEventData& e) {
        journal->push_back(GetName() + "." + what + "#" + std::to_string(e.pointerId));
    }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override {
        Note("drag", e);
        drags.push_back(e.delta);
    }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }
};

// Holds one overlay canvas of sorting order 0 and the event log. Tests that need more layers add
// canvases with MakeCanvas.
class UiEventTest : public EngineTest {
protected:
    // The tests use literal pixel positions, so the screen size is fixed here: a 1080 x 1920 box
    // covers the whole screen and {540, 960} is its centre.
    void ConfigureEngine(EngineConfig& c) override {
        c.screenWidth = 1080;
        c.screenHeight = 1920;
    }
    void SetUp() override {
        EngineTest::SetUp();
        journal = &log;
        root = MakeCanvas("Canvas", 0);
    }
    void TearDown() override {
        // The base goes first, so that a recorder called while it tears down would still find a
        // log to write to.
        EngineTest::TearDown();
        journal = nullptr;
    }
    // The cast relies on CreateWith<RectTransform> having given the object a RectTransform as its
    // transform.
    RectTransform* MakeCanvas(const char* name, int order) {
        auto* o = SceneObject::CreateWith<RectTransform>(name);
        o->AddComponent<CanvasScaler>();
        o->AddComponent<Canvas>()->sortingOrder = order;
        return static_cast<RectTransform*>(&o->GetTransform());
    }
    // An image covering [x, x+w] x [y, y+h] in screen pixels.
    static SceneObject* Box(const char* name, RectTransform* parent, float x, float y, float w, float h) {
        return ImageBox(name, parent, x, y, w, h);
    }
    // Press and release each get a frame of their own, so a test sees a complete press before the
    // release arrives. A tap that lands on a recorder therefore logs down, up and click.
    void Tap(Vector2 p, int id = 0) {
        game->GetInput().FeedPointerDown(id, p);
        Frame();
        game->GetInput().FeedPointerUp(id, p);
        Frame();
    }
    RectTransform* root = nullptr;
    // Lines pile up across taps, so a test that cares about the latest tap alone clears the log
    // first.
    std::vector<std::string> log;
};

TEST_F(UiEventTest, LaterSiblingsAndChildrenAreInFront) {
    SceneObject* back = Box("back", root, 0, 0, 500, 500);
    SceneObject* front = Box("front", root, 100, 100, 100, 100);
    SceneObject* child = Box("child", static_cast<RectTransform*>(&back->GetTransform()), 300, 300, 50, 50);
    // Each box needs its own recorder: without one on child, its events would climb to back and
    // the log could not tell the two apart.
    for (auto* o : {back, front, child})
        o->AddComponent<PointerRecorder>();
    // {150, 150} lies in both back and front, and the later sibling wins. {310, 310} lies in back
    // and its child, and the child wins. {450, 450} lies in back alone.
    Tap({150, 150});
    Tap({310, 310});
    Tap({450, 450});
    Tap({900, 900});  // on nothing
    EXPECT_EQ(log, (std::vector<std::string>{"front.down#0", "front.up#0", "front.click#0", "child.down#0",
                                             "child.up#0", "child.click#0", "back.down#0", "back.up#0",
                                             "back.click#0"}));
}

TEST_F(UiEventTest, HigherSortingCanvasIsInFrontWhateverItsAge) {
    // The canvas with the higher order is made first, so a rule that merely favoured the newest
    // canvas would pick Bottom and fail.
    RectTransform* top = MakeCanvas("Top", 5);
    RectTransform* bottom = MakeCanvas("Bottom", 1);
    Box("onTop", top, 0, 0, 200, 200)->AddComponent<PointerRecorder>();
    Box("beneath", bottom, 0, 0, 200, 200)->AddComponent<PointerRecorder>();
    Box("rootCanvasBox", root, 0, 0, 200, 200)->AddComponent<PointerRecorder>();
    Tap({50, 50});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "onTop.down#0");
    top->GetSceneObject().SetActive(false);
    log.clear();
    Tap({50, 50});
    EXPECT_EQ(log.front(), "beneath.down#0");
}

// Front to back: higher sorting order first, and among equal orders the canvas made later. Each tap hits
// the front-most box, which is then switched off to uncover the next.
TEST_F(UiEventTest, EqualSortingOrdersPutTheNewerCanvasInFront) {
    const std::pair<const char*, int> made[] = {{"a3", 3}, {"b1", 1}, {"c3", 3}, {"d7", 7}, {"e3", 3}};
    std::vector<SceneObject*> boxes;
    for (const auto& [name, order] : made) {
        boxes.push_back(Box(name, MakeCanvas(name, order), 0, 0, 200, 200));
        boxes.back()->AddComponent<PointerRecorder>();
    }
    std::vector<std::string> hits;
    // One tap per box: d7 has the highest order, then the three of order 3 come newest first (e3,
    // c3, a3), and b1 is last.
    for (size_t i = 0; i < boxes.size(); ++i) {
        log.clear();
        Tap({50, 50});
        ASSERT_FALSE(log.empty());
        hits.push_back(log.front());
        for (SceneObject* b : boxes) {
            // The log names the box that was hit, so only that one is switched off and the next
            // tap reaches the one behind it.
            if (log.front() == b->GetName() + ".down#0") b->SetActive(false);
        }
    }
    EXPECT_EQ(hits, (std::vector<std::string>{"d7.down#0", "e3.down#0", "c3.down#0", "a3.down#0", "b1.down#0"}));
}

TEST_F(UiEventTest, EventGoesToTheNearestHandlerUpTheParentChain) {
    SceneObject* panel = Box("panel", root, 0, 0, 1080, 1920);
    panel->AddComponent<PointerRecorder>();
    // The icon gets no recorder on purpose: it is the graphic that is hit, but the events must
    // climb to the panel.
    SceneObject* icon = Box("icon", static_cast<RectTransform*>(&panel->GetTransform()), 10, 10, 50, 50);
    Tap({20, 20});
    EXPECT_EQ(log, (std::vector<std::string>{"panel.down#0", "panel.up#0", "panel.click#0"}));
    // A graphic that receives no touches lets them through to what lies beneath.
    log.clear();
    icon->GetComponent<Image>()->raycastTarget = false;
    SceneObject* below = Box("below", root, 0, 0, 100, 100);
    // As first sibling, below lies behind the panel although it was made later. It has no
    // recorder, so a press that wrongly reached it would leave the log empty.
    below->GetTransform().SetAsFirstSibling();
    Tap({20, 20});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "panel.down#0");
}

// One cover placed over a button: whether its group blocks, whether it has an image to be hit, and
// whether the button beneath should still get the click. The third case shows that a blocking
// group stops nothing by itself; it needs a graphic that the ray can hit.
struct BlockingCase {
    const char* name;
    bool blocksRaycasts;
    bool imageOnCover;
    bool buttonClicked;
};

TEST_F(UiEventTest, FullScreenCanvasGroupSwallowsPressesOnlyWhileItBlocks) {
    const BlockingCase cases[] = {
        {"blocking cover", true, true, false},
        {"cover lets touches through", false, true, true},
        {"cover without a graphic", true, false, true},
    };
    for (const BlockingCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* buttonObject = Box("button", root, 100, 100, 200, 100);
        auto* button = buttonObject->AddComponent<Button>();
        int clicks = 0;
        button->onClick.Subscribe([&] { ++clicks; });
        SceneObject* cover = SceneObject::CreateWith<RectTransform>("cover", root);
        auto* coverRt = static_cast<RectTransform*>(&cover->GetTransform());
        // Anchors at opposite corners with no extra size stretch the cover over the whole canvas.
        // It is made after the button, so it lies in front.
        coverRt->SetAnchorMin({0, 0});
        coverRt->SetAnchorMax({1, 1});
        coverRt->SetSizeDelta({0, 0});
        cover->AddComponent<CanvasGroup>()->blocksRaycasts = c.blocksRaycasts;
        SceneObject* shade = Box("shade", coverRt, 0, 0, 1080, 1920);
        shade->GetComponent<Image>()->color = Color::Black();
        if (!c.imageOnCover) Destroy(shade);
        Tap({150, 150});
        EXPECT_EQ(clicks, c.buttonClicked ? 1 : 0);
        // The button's listener holds a reference to clicks, which ends with this pass of the
        // loop. Destroying both objects and running a frame clears them away before that, and
        // keeps them out of the next case.
        Destroy(buttonObject);
        Destroy(cover);
        Frame();
    }
}

TEST_F(UiEventTest, NestedGroupCanTakeTouchesAgainOnlyByIgnoringItsParents) {
    SceneObject* outer = Box("outer", root, 0, 0, 1080, 1920);
    // The outer image is taken out of the raycast so that only inner could receive the press.
    outer->GetComponent<Image>()->raycastTarget = false;
    outer->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    SceneObject* inner = Box("inner", static_cast<RectTransform*>(&outer->GetTransform()), 0, 0, 100, 100);
    inner->AddComponent<PointerRecorder>();
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    // The inner group blocks raycasts itself, but its setting is combined with the outer group's
    // refusal, so nothing is hit until it ignores its parents.
    Tap({50, 50});
    EXPECT_TRUE(log.empty());
    innerGroup->ignoreParentGroups = true;
    Tap({50, 50});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "inner.down#0");
}

TEST_F(UiEventTest, ReleaseAndDragGoToThePressedObjectAfterMovingOff) {
    SceneObject* pad = Box("pad", root, 0, 0, 100, 100);
    auto* rec = pad->AddComponent<PointerRecorder>();
    Box("other", root, 500, 500, 100, 100)->AddComponent<PointerRecorder>();
    Input& in = game->GetInput();
    // Every move gets its own frame so that it is handled as a separate step. The 5 pixel move
    // logs nothing; the one to x = 80 logs begin and drag together.
    in.FeedPointerDown(0, {50, 50});
    Frame();
    in.FeedPointerMove(0, {55, 50});  // under the drag threshold
    Frame();
    in.FeedPointerMove(0, {80, 50});
    Frame();
    in.FeedPointerMove(0, {550, 550});  // over the other box now
    Frame();
    in.FeedPointerUp(0, {550, 550});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"pad.down#0", "pad.begin#0", "pad.drag#0", "pad.drag#0",
                                             "pad.up#0", "pad.end#0"}))
        << "no click: released elsewhere; the other box hears nothing";
    ASSERT_EQ(rec->drags.size(), 2u);
    // 80 - 50 = 30 from the press, not 25 from the small move before it. The next drag counts from
    // the last position: 550 - 80 = 470 and 550 - 50 = 500.
    EXPECT_EQ(rec->drags[0], Vector2(30, 0)) << "the first drag carries the movement since the press";
    EXPECT_EQ(rec->drags[1], Vector2(470, 500));
}

TEST_F(UiEventTest, TwoFingersAreTrackedApart) {
    Box("left", root, 0, 0, 100, 100)->AddComponent<PointerRecorder>();
    Box("right", root, 500, 0, 100, 100)->AddComponent<PointerRecorder>();
    Input& in = game->GetInput();
    in.FeedPointerDown(0, {50, 50});
    in.FeedPointerDown(1, {550, 50});
    Frame();
    // Finger 0 pressed left, so left gets its up, and no click because it was released elsewhere.
    // Finger 1 is still down on right at that moment and later gets its own click undisturbed.
    in.FeedPointerUp(0, {550, 50});  // first finger lifts over the other box
    Frame();
    in.FeedPointerUp(1, {550, 50});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"left.down#0", "right.down#1", "left.up#0", "right.up#1",
                                             "right.click#1"}));
}

TEST_F(UiEventTest, SecondFingerIsNotAnEventWithMultiTouchOff) {
    // The pad fills the screen, so the second finger would surely hit it if its press were passed
    // on.
    Box("pad", root, 0, 0, 1080, 1920)->AddComponent<PointerRecorder>();
    game->GetInput().SetMultiTouchEnabled(false);
    Input& in = game->GetInput();
    in.FeedPointerDown(0, {50, 50});
    in.FeedPointerDown(1, {550, 50});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"pad.down#0"}));
}

TEST_F(UiEventTest, ButtonIsNotClickedWhenMadeNonInteractableBetweenPressAndRelease) {
    SceneObject* o = Box("buy", root, 0, 0, 200, 100);
    auto* button = o->AddComponent<Button>();
    auto* group = o->AddComponent<CanvasGroup>();
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    Input& in = game->GetInput();
    // Two ways to block the same button: its own flag, or a CanvasGroup on its object. The lambdas
    // capture nothing, as plain function pointers require, so the button and group are handed in
    // as arguments.
    struct {
        const char* name;
        void (*block)(Button*, CanvasGroup*);
        void (*unblock)(Button*, CanvasGroup*);
    } ways[] = {
        {"button", [](Button* b, CanvasGroup*) { b->SetInteractable(false); },
         [](Button* b, CanvasGroup*) { b->SetInteractable(true); }},
        {"group", [](Button*, CanvasGroup* g) { g->interactable = false; },
         [](Button*, CanvasGroup* g) { g->interactable = true; }},
    };
    for (auto w : ways) {
        SCOPED_TRACE(w.name);
        in.FeedPointerDown(0, {50, 50});
        Frame();
        EXPECT_TRUE(button->IsPressed());
        // The block comes after the press was handled and before the release is fed, so the button
        // is pressed but no longer interactable when the release arrives.
        w.block(button, group);
        in.FeedPointerUp(0, {50, 50});
        Frame();
        EXPECT_EQ(clicks, 0);
        EXPECT_FALSE(button->IsPressed());
        EXPECT_EQ(o->GetComponent<Image>()->Tint(), button->colors.disabledColor);
        w.unblock(button, group);
        // A full tap after unblocking must click exactly once, which shows that the abandoned
        // press left nothing behind.
        Tap({50, 50});
        EXPECT_EQ(clicks, 1);
        clicks = 0;
    }
}

TEST_F(UiEventTest, ClickListenersAreAddedAndRemoved) {
    auto* button = Box("b", root, 0, 0, 100, 100)->AddComponent<Button>();
    std::vector<int> order;
    button->onClick.Subscribe([&] { order.push_back(1); });
    const EventToken second = button->onClick.Subscribe([&] { order.push_back(2); });
    Tap({10, 10});
    button->onClick.Unsubscribe(second);
    Tap({10, 10});
    // The first tap runs both listeners in the order they subscribed, giving 1, 2; the second runs
    // only the one that is left, giving 1.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
}

TEST_F(UiEventTest, DestroyingThePressedObjectMidPressIsQuiet) {
    SceneObject* o = Box("b", root, 0, 0, 100, 100);
    o->AddComponent<PointerRecorder>();
    game->GetInput().FeedPointerDown(0, {10, 10});
    Frame();
    Destroy(o);
    // The 80 pixel move is long enough to start a drag, so a drag, an up or a click could each
    // follow here; with the object destroyed, none may be logged.
    game->GetInput().FeedPointerMove(0, {90, 10});
    game->GetInput().FeedPointerUp(0, {90, 10});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"b.down#0"}));
}

TEST_F(UiEventTest, SliderFollowsThePointer) {
    SceneObject* o = Box("volume", root, 100, 100, 800, 50);
    auto* slider = o->AddComponent<Slider>();
    slider->SetMaxValue(100);
    slider->SetWholeNumbers(true);
    Input& in = game->GetInput();
    // The slider spans x = 100 to 900, so x = 300 is (300 - 100) / 800 = 0.25 of the way, or 25
    // out of 100.
    in.FeedPointerDown(0, {300, 120});
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 25);
    in.FeedPointerMove(0, {2000, 120});
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), 100) << "dragging past the end clamps";
    in.FeedPointerUp(0, {2000, 120});
    Frame();
}

TEST_F(UiEventTest, InputFieldTakesFocusFiltersTypingAndEndsOnReturn) {
    SceneObject* o = Box("code", root, 0, 0, 300, 80);
    auto* field = o->AddComponent<InputField>();
    field->contentType = ContentType::Pin;
    field->characterLimit = 4;
    std::vector<std::string> ended;
    field->onEndEdit.Subscribe([&](const std::string& t) { ended.push_back(t); });
    Input& in = game->GetInput();
    in.FeedText("12");
    Frame();
    EXPECT_EQ(field->GetText(), "") << "no focus, no typing";
    Tap({10, 10});
    EXPECT_TRUE(field->IsFocused());
    // The Pin type drops the letter and the dash, and the limit of 4 then cuts the 5. Dropped
    // characters use up no room: counting them would have stopped after "1a2-". The "12" typed
    // before focus does not turn up later either.
    in.FeedText("1a2-345");
    Frame();
    EXPECT_EQ(field->GetText(), "1234");
    in.FeedKey(KeyCode::Backspace, true);
    Frame();
    EXPECT_EQ(field->GetText(), "123");
    in.FeedKey(KeyCode::Backspace, false);
    in.FeedKey(KeyCode::Return, true);
    Frame();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"123"}));

    // A press elsewhere also ends the edit; Escape restores the text from when the edit began.
    Tap({10, 10});
    // The field still holds "123" after the first edit, and typing goes on at its end.
    in.FeedText("9");
    Frame();
    Tap({900, 900});
    EXPECT_EQ(ended.back(), "1239");
    Tap({10, 10});
    in.FeedText("0");
    Frame();
    in.FeedKey(KeyCode::Escape, true);
    Frame();
    EXPECT_EQ(field->GetText(), "1239");
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(game->Events().Selected(), nullptr);
}

TEST_F(UiEventTest, PasswordFieldShowsAsterisksButKeepsTheText) {
    SceneObject* o = Box("code", root, 0, 0, 300, 80);
    auto* field = o->AddComponent<InputField>();
    auto* shown = SceneObject::CreateWith<RectTransform>("shown", root)->AddComponent<Text>();
    field->textComponent = shown;
    field->inputType = InputType::Password;
    // The last two bytes are a single character in UTF-8, so the text has four bytes but three
    // characters. No frame runs before the checks, so SetText itself must update the shown text.
    field->SetText("70\xC3\xA9");
    EXPECT_EQ(field->GetText(), "70\xC3\xA9");
    EXPECT_EQ(shown->text, "***") << "one asterisk per character, however many bytes";
    field->inputType = InputType::Standard;
    field->SetText("12");
    EXPECT_EQ(shown->text, "12");
}

TEST_F(UiEventTest, WorldSpaceCanvasIsHitThroughTheMainCamera) {
    auto* camObject = SceneObject::Create("cam");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<Camera>();
    camObject->GetTransform().SetPosition({0, 0, -10});
    auto* world = SceneObject::CreateWith<RectTransform>("bar canvas");
    world->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    auto* worldRt = static_cast<RectTransform*>(&world->GetTransform());
    // Made in code the canvas was an overlay for a moment; put it back where a world canvas belongs.
    worldRt->SetLocalScale(Vector3{1});
    worldRt->SetPosition(Vector3{0});
    // Sizes are in world units here, not pixels: the canvas is 2 by 1 around the origin, 10 units
    // in front of the camera.
    worldRt->SetSizeDelta({2, 1});
    auto* img = SceneObject::CreateWith<RectTransform>("bar", worldRt);
    static_cast<RectTransform*>(&img->GetTransform())->SetSizeDelta({2, 1});
    img->AddComponent<Image>();
    img->AddComponent<PointerRecorder>();
    Frame();
    // The screen centre looks straight at the origin and hits the bar; the ray through the corner
    // passes well beside it.
    EXPECT_EQ(game->Events().Raycast({540, 960}), img->GetComponent<Image>());
    EXPECT_EQ(game->Events().Raycast({0, 0}), nullptr);
}

}  // namespace
