#include "platform/ui/raycast_targets.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/ui_objects.h"

using namespace engine;

namespace {

const Vector3 kForward{0, 0, 1};
const Vector2 kProbes[] = {{50, 50}, {150, 150}, {310, 310}, {450, 50}, {650, 650}, {900, 900}};

Vector3 From(Vector2 screen) {
    return {screen, -1.0e5f};
}

// The tree walk the list stands in for, asked of every object's components as it goes.
Graphic* Walk(Transform& t, const Canvas& root, Vector2 screen, bool allowed) {
    SceneObject& o = t.GetSceneObject();
    if (o.IsDestroyed() || !o.ActiveInHierarchy()) return nullptr;
    if (auto* nested = o.GetComponent<Canvas>();
        nested != nullptr && nested != &root && nested->IsEnabled() && nested->SortingCanvas() == nested) {
        return nullptr;
    }
    if (const auto* g = o.GetComponent<CanvasGroup>(); g != nullptr && g->IsEnabled())
        allowed = g->ignoreParentGroups ? g->blocksRaycasts : allowed && g->blocksRaycasts;
    const auto& kids = t.Children();
    for (size_t i = kids.size(); i-- > 0;) {
        if (Graphic* hit = Walk(*kids[i], root, screen, allowed)) return hit;
    }
    auto* graphic = o.GetComponent<Graphic>();
    const auto* rt = SceneObject::As<RectTransform>(&t);
    if (!allowed || graphic == nullptr || rt == nullptr || !graphic->raycastTarget ||
        !graphic->IsActiveAndEnabled())
        return nullptr;
    Vector2 local;
    if (!rt->RayToLocal(From(screen), kForward, local)) return nullptr;
    return rt->Rect().Contains(local) ? graphic : nullptr;
}

// canvas > back (child), panel > inPanel, front; every box an image, placed in screen pixels.
class RaycastTargetsTest : public EngineTest {
protected:
    void ConfigureEngine(EngineConfig& c) override {
        c.screenWidth = 1080;
        c.screenHeight = 1920;
    }
    void SetUp() override {
        EngineTest::SetUp();
        auto* o = SceneObject::CreateWith<RectTransform>("canvas");
        o->AddComponent<CanvasScaler>();
        canvas = o->AddComponent<Canvas>();
        root = static_cast<RectTransform*>(&o->GetTransform());
        back = Box("back", root, 0, 0, 500, 500);
        child = Box("child", Rt(back), 300, 300, 50, 50);
        panel = Box("panel", root, 0, 0, 1080, 1920);
        panel->GetComponent<Image>()->raycastTarget = false;
        inPanel = Box("inPanel", Rt(panel), 400, 0, 100, 100);
        front = Box("front", root, 100, 100, 100, 100);
        Frame();
    }
    static RectTransform* Rt(SceneObject* o) { return static_cast<RectTransform*>(&o->GetTransform()); }
    static SceneObject* Box(const char* name, RectTransform* parent, float x, float y, float w, float h) {
        return ImageBox(name, parent, x, y, w, h);
    }
    Graphic* Cast(Vector2 p) { return targets.Cast(*canvas, From(p), kForward, true); }
    // Every probe point hits what the plain walk hits.
    void ExpectSameAsWalk() {
        for (Vector2 p : kProbes) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
            EXPECT_EQ(Cast(p), Walk(*root, *canvas, p, true));
        }
    }
    void CastEverywhere() {
        for (Vector2 p : kProbes)
            (void)Cast(p);
    }
    RaycastTargets targets;
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
    SceneObject *back = nullptr, *child = nullptr, *panel = nullptr, *inPanel = nullptr, *front = nullptr;
    SceneObject* marker = nullptr;
    Canvas* nested = nullptr;
};

// Each step changes the tree after every probe was cast (so the list is made and kept); the next casts must
// agree with the plain walk, at once and after the frame's clean-up.
TEST_F(RaycastTargetsTest, FollowsEveryChangeToTheTree) {
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"no change", [] {}},
        {"a new box in front", [this] { Box("new", root, 0, 0, 200, 200); }},
        {"front switched off", [this] { front->SetActive(false); }},
        {"front on again, receiving no touches",
         [this] {
             front->SetActive(true);
             front->GetComponent<Image>()->raycastTarget = false;
         }},
        {"child moved up to the canvas", [this] { child->GetTransform().SetParent(root, false); }},
        {"back moved in front of everything", [this] { back->GetTransform().SetAsLastSibling(); }},
        {"a group on the panel letting touches through",
         [this] { panel->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"a group below it taking them again",
         [this] {
             auto* g = inPanel->AddComponent<CanvasGroup>();
             g->ignoreParentGroups = true;
         }},
        {"the panel's group switched off", [this] { panel->GetComponent<CanvasGroup>()->SetEnabled(false); }},
        {"a second graphic behind back's image", [this] { back->AddComponent<Text>(); }},
        {"back's image destroyed", [this] { Destroy(back->GetComponent<Image>()); }},
        {"front destroyed and a box without a graphic made in its place",
         [this] {
             Destroy(front);
             Frame();  // frees it, so that the new box may take its memory (and the image's)
             front = SceneObject::CreateWith<RectTransform>("reborn", root);
             front->AddComponent<CanvasGroup>();
         }},
        {"a marker without a graphic in front",
         [this] {
             marker = SceneObject::CreateWith<RectTransform>("marker", root);
             marker->AddComponent<CanvasScaler>();  // as many components as a box, none the cast reads
         }},
        {"the marker destroyed and a box made in its place",
         [this] {
             Destroy(marker);
             Frame();
             marker = Box("box", root, 600, 600, 100, 100);
         }},
        {"back made a canvas of its own order",
         [this] {
             nested = back->AddComponent<Canvas>();
             nested->overrideSorting = true;
         }},
        {"back's canvas sorting with its parent again", [this] { nested->overrideSorting = false; }},
        {"back's canvas switched off", [this] { nested->SetEnabled(false); }},
        {"the panel destroyed", [this] { Destroy(panel); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        CastEverywhere();
        s.change();
        ExpectSameAsWalk();
        Frame();
        ExpectSameAsWalk();
    }
}

// Bullets and enemies switch on and off, move between parents and die all through play: none of that is in
// the canvas, so the list stays as it was made.
TEST_F(RaycastTargetsTest, ChangesOutsideTheCanvasKeepTheList) {
    CastEverywhere();
    const uint64_t builds = targets.Builds();
    SceneObject* holder = SceneObject::Create("pool");
    SceneObject* bullet = SceneObject::Create("bullet", &holder->GetTransform());
    bullet->SetActive(false);
    bullet->GetTransform().SetParent(nullptr);
    bullet->SetActive(true);
    Destroy(holder);
    Frame();
    ExpectSameAsWalk();
    EXPECT_EQ(targets.Builds(), builds);
}

}  // namespace

namespace {

// A canvas makes room for its list when it is switched on, long before the first touch; the room is all it
// makes: the first casts still make the list once, from the tree as it is then, and agree with the walk.
TEST_F(RaycastTargetsTest, RoomMadeAheadLeavesTheListToTheFirstCast) {
    targets.MakeRoom(*root);
    EXPECT_EQ(targets.Builds(), 0u);
    Box("added after the room was made", root, 0, 0, 300, 300);
    ExpectSameAsWalk();
    EXPECT_EQ(targets.Builds(), 1u);
}

}  // namespace
