/*
 * Runs one chosen cover through the level transition and blocks raycasts while it is up. Awake
 * settles the canvas group and the cover; Start covers the screen and subscribes to the game's
 * events. A fade request then leads to Show, whose callback asks for the level load, and the
 * loaded event leads to Hide.
 */
#include "scene_faders/scene_fader_contoller.h"

#include <fmt/format.h>

#include "core/game_c.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/storage/log.h"
#include "platform/ui/canvas_group.h"

namespace Quenfel::SceneFaders {

TG_REGISTER_COMPONENT(SceneFaderContoller);

std::string SceneFaderContoller::desktopFader = "android";

void SceneFaderContoller::Reflect(engine::FieldVisitor& f) {
    f.Field("iosFader", iosFader);
    f.Field("androidFader", androidFader);
}

void SceneFaderContoller::Awake() {
    // The canvas group is a required companion: add it when the scene forgot it.
    engine::CanvasGroup* group = GetSceneObject().GetComponent<engine::CanvasGroup>();
    if (group == nullptr) group = GetSceneObject().AddComponent<engine::CanvasGroup>();
    canvasGroup = group;
    BaseSceneFaderAnimation* chosen = ChooseDesktopFader();
    if (chosen != nullptr) fader = chosen->GetSceneObject().GetComponent<ISceneFaderAnimation>();
}

BaseSceneFaderAnimation* SceneFaderContoller::ChooseDesktopFader() const {
    // The two platform names are matched first, so a child called "ios" cannot be picked by its
    // name.
    if (desktopFader == "ios") return iosFader.Get();
    if (desktopFader == "android") return androidFader.Get();
    if (engine::Transform* child = GetTransform().Find(desktopFader)) {
        // A child of the right name but without a cover component falls through to the error line
        // and the Android look.
        if (auto* look = child->GetSceneObject().GetComponent<BaseSceneFaderAnimation>()) return look;
    }
    engine::Log::Error(fmt::format("No fader look named '{}' under {}; the Android one is used", desktopFader,
                                   GetSceneObject().GetName()));
    return androidFader.Get();
}

void SceneFaderContoller::Start() {
    // Covers before subscribing, so the first loaded event finds a cover to take away.
    ShowImmediately();
    if (GameC* game = GameC::Instance()) {
        game->OnShowFadeUI.Subscribe(this, &SceneFaderContoller::GameC_OnLevelStartLoading);
        game->OnLevelLoaded.Subscribe(this, &SceneFaderContoller::GameC_OnLevelLoaded);
    }
}

void SceneFaderContoller::SetBlocking(bool blocking) {
    if (canvasGroup) canvasGroup->blocksRaycasts = blocking;
}

void SceneFaderContoller::Show() {
    // Returning here also skips the callback, so without a cover or canvas group no level load is
    // requested from this path.
    if (!Ready()) return;
    fader->Show([] {
        if (GameC* game = GameC::Instance()) game->InvokeOnStartLevelLoading();
    });
    // Set as soon as the animation starts, not in its callback, so touches are swallowed while the
    // cover is still closing.
    SetBlocking(true);
}

void SceneFaderContoller::Hide() {
    if (!Ready()) return;
    // The hide may outlast this controller, so the callback holds a reference it can test instead
    // of a bare pointer.
    engine::Ref<SceneFaderContoller> self(this);
    fader->Hide([self] {
        if (self) self->SetBlocking(false);
    });
}

void SceneFaderContoller::ShowImmediately() {
    if (!Ready()) return;
    fader->ShowImmediately();
    SetBlocking(true);
}

void SceneFaderContoller::HideImmediately() {
    if (!Ready()) return;
    fader->HideImmediately();
    SetBlocking(false);
}

void SceneFaderContoller::GameC_OnLevelStartLoading() { Show(); }

void SceneFaderContoller::GameC_OnLevelLoaded(int) { Hide(); }

}  // namespace Quenfel::SceneFaders
