#include "platform/ui/canvas_group_chain.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"
#include "support/ui_objects.h"

using namespace engine;

namespace {

// outer (group) > middle > button; a free root with no group to move the button to.
class CanvasGroupChainTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        outerGroup = AddUi<CanvasGroup>("outer");
        middle =
            &SceneObject::CreateWith<RectTransform>("middle", &outerGroup->GetTransform())->GetTransform();
        // The image first: the button tints the graphic it finds when it wakes.
        button = AddUi<Image>("button", middle)->GetSceneObject().AddComponent<Button>();
        elsewhere = &SceneObject::CreateWith<RectTransform>("elsewhere")->GetTransform();
    }
    CanvasGroup* outerGroup = nullptr;
    Transform* middle = nullptr;
    Button* button = nullptr;
    Transform* elsewhere = nullptr;
    CanvasGroup* middleGroup = nullptr;
};

// Each step changes the tree after the answer before it was cached; the cached answer must follow, and
// agree with the plain walk, at once (inside the frame) and after the frame's clean-up.
TEST_F(CanvasGroupChainTest, FollowsEveryChangeAboveTheControl) {
    struct Step {
        const char* what;
        std::function<void()> change;
        bool interactable;
    };
    const Step steps[] = {
        {"no change", [] {}, true},
        {"outer group not interactable", [this] { outerGroup->interactable = false; }, false},
        {"outer group switched off", [this] { outerGroup->SetEnabled(false); }, true},
        {"outer group on again", [this] { outerGroup->SetEnabled(true); }, false},
        {"middle group that ignores its parents",
         [this] {
             middleGroup = middle->GetSceneObject().AddComponent<CanvasGroup>();
             middleGroup->ignoreParentGroups = true;
         },
         true},
        {"middle group destroyed", [this] { Destroy(middleGroup); }, false},
        {"moved out from under the groups", [this] { button->GetTransform().SetParent(elsewhere, false); },
         true},
        {"moved back", [this] { button->GetTransform().SetParent(middle, false); }, false},
        {"own group first, a blocking one behind it",
         [this] {
             SceneObject& o = button->GetSceneObject();
             middleGroup = o.AddComponent<CanvasGroup>();
             middleGroup->ignoreParentGroups = true;
             auto* second = o.AddComponent<CanvasGroup>();
             second->interactable = false;
             second->ignoreParentGroups = true;
         },
         true},
        {"the first of the two destroyed", [this] { Destroy(middleGroup); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        (void)button->IsInteractable();  // the state before the change, cached
        s.change();
        EXPECT_EQ(button->IsInteractable(), s.interactable);
        EXPECT_EQ(CanvasGroup::AllowsInteraction(button->GetTransform()), s.interactable);
        Frame();
        EXPECT_EQ(button->IsInteractable(), s.interactable);
        const Color tint = button->GetSceneObject().GetComponent<Image>()->Tint();
        EXPECT_EQ(tint, s.interactable ? button->colors.normalColor : button->colors.disabledColor);
    }
}

}  // namespace
