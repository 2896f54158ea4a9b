#include "scene_faders/fader_up_to_down_animation.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_ui.h"
#include "platform/ui/rect_transform.h"

namespace Quenfel::SceneFaders {

TG_REGISTER_COMPONENT(FaderUpToDownAnimation);

namespace {
void SetY(engine::RectTransform& rect, float y) {
    rect.SetAnchoredPosition({rect.AnchoredPosition().x, y});
}
}  // namespace

void FaderUpToDownAnimation::Reflect(engine::FieldVisitor& f) {
    f.Field("upImage", upImage);
    f.Field("downImage", downImage);
    f.Field("animationTime", animationTime);
}

void FaderUpToDownAnimation::Awake() {
    if (upImage) upImageStartY = upImage->AnchoredPosition().y;
    if (downImage) downImageStartY = downImage->AnchoredPosition().y;
}

void FaderUpToDownAnimation::Show(Action callback) {
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, ShowRoutine(std::move(callback)));
}

void FaderUpToDownAnimation::Hide(Action callback) {
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, HideRoutine(std::move(callback)));
}

engine::Routine FaderUpToDownAnimation::ShowRoutine(Action callback) {
    if (upImage) {
        // An earlier HideImmediately leaves the sliding panel switched off; it must be seen to cover.
        upImage->GetSceneObject().SetActive(true);
        engine::TweenUI::AnchorPosY(*upImage, upImageStartY, animationTime * 0.5f);
    }
    co_await engine::WaitForSeconds(animationTime * 0.5f);
    if (downImage) {
        SetY(*downImage, downImageStartY);
        // The lower panel takes over the cover here, so it has to be on even after a HideImmediately.
        downImage->GetSceneObject().SetActive(true);
    }
    if (upImage) upImage->GetSceneObject().SetActive(false);
    co_await engine::NextFrame();
    if (callback) callback();
}

engine::Routine FaderUpToDownAnimation::HideRoutine(Action callback) {
    if (downImage) engine::TweenUI::AnchorPosY(*downImage, downImageTargetY, animationTime * 0.5f);
    co_await engine::WaitForSeconds(animationTime * 0.5f);
    if (upImage) {
        SetY(*upImage, upImageTargetY);
        upImage->GetSceneObject().SetActive(true);
    }
    co_await engine::NextFrame();
    if (callback) callback();
}

void FaderUpToDownAnimation::PlaceBothAtStart() {
    engine::StopAllRoutines(*this);
    // A slide still running would carry a panel away from the place an immediate change puts it.
    if (upImage) {
        engine::Tween::Kill(upImage.Get());
        SetY(*upImage, upImageStartY);
    }
    if (downImage) {
        engine::Tween::Kill(downImage.Get());
        SetY(*downImage, downImageStartY);
    }
}

void FaderUpToDownAnimation::ShowImmediately() {
    GetSceneObject().SetActive(true);
    PlaceBothAtStart();
    // The lower panel is the cover now; a HideImmediately before may have switched it off.
    if (downImage) downImage->GetSceneObject().SetActive(true);
    if (upImage) upImage->GetSceneObject().SetActive(false);
}

void FaderUpToDownAnimation::HideImmediately() {
    PlaceBothAtStart();
    if (downImage) downImage->GetSceneObject().SetActive(false);
}

}  // namespace Quenfel::SceneFaders
