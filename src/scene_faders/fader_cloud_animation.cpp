/*
 * Slides cloud pieces sideways to cover or clear the screen while a background image and a loading
 * group fade. Awake records each piece's laid-out x as its covering position, and both the
 * animated path (Animate) and the immediate one (Place) move pieces between that x and 0. Each
 * path stops the running routine and kills the old tweens before it moves anything. Awake has to
 * run first, since the later methods walk the recorded lists and not leftParts and rightParts.
 */
#include "scene_faders/fader_cloud_animation.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_ui.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "utilities/extensions.h"

namespace Quenfel::SceneFaders {

TG_REGISTER_COMPONENT(FaderCloudAnimation);

void FaderCloudAnimation::Reflect(engine::FieldVisitor& f) {
    f.Field("minMaxMoveTime", minMaxMoveTime);
    f.Field("leftParts", leftParts);
    f.Field("rightParts", rightParts);
    f.Field("bgImage", bgImage);
    f.Field("loadingText", loadingText);
}

void FaderCloudAnimation::Awake() {
    // The scene lays the pieces out where they cover the screen; anchored x 0 is out of view.
    for (auto [parts, starts] :
         {std::pair{&leftParts, &startLeftPartPos}, std::pair{&rightParts, &startRightPartPos}}) {
        for (const auto& part : *parts) {
            engine::RectTransform* rect = part ? part->GetRectTransform() : nullptr;
            // A piece without a rect is still recorded, with x 0, and is skipped wherever the list
            // is used. Entries are appended, so running this twice would list every piece twice.
            starts->push_back({part, rect != nullptr ? rect->AnchoredPosition().x : 0.0f});
        }
    }
}

void FaderCloudAnimation::Show(Action callback) {
    // Stopping the old routine also drops its callback if it was still waiting, so only the latest
    // request reports back.
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, Animate(true, std::move(callback)));
}

void FaderCloudAnimation::Hide(Action callback) {
    engine::StopAllRoutines(*this);
    engine::StartRoutine(*this, Animate(false, std::move(callback)));
}

void FaderCloudAnimation::KillTweens() {
    // Travel times are drawn per piece, so a piece still travelling for an interrupted request could arrive
    // after the new one's and leave a cloud on an uncovered screen.
    if (bgImage) engine::Tween::Kill(bgImage.Get());
    if (loadingText) engine::Tween::Kill(loadingText.Get());
    for (const auto* starts : {&startLeftPartPos, &startRightPartPos}) {
        for (const CloudStartPos& piece : *starts) {
            if (engine::RectTransform* rect = piece.cloud ? piece.cloud->GetRectTransform() : nullptr)
                engine::Tween::Kill(rect);
        }
    }
}

engine::Routine FaderCloudAnimation::Animate(bool show, Action callback) {
    KillTweens();
    const float alpha = show ? 1.0f : 0.0f;
    // Both fades take the longest travel time, so they end together with the wait below.
    if (bgImage) engine::TweenUI::Fade(*bgImage, alpha, minMaxMoveTime.y);
    if (loadingText) engine::TweenUI::Fade(*loadingText, alpha, minMaxMoveTime.y);
    for (const auto* starts : {&startLeftPartPos, &startRightPartPos}) {
        for (const CloudStartPos& piece : *starts) {
            engine::RectTransform* rect = piece.cloud ? piece.cloud->GetRectTransform() : nullptr;
            if (rect == nullptr) continue;
            // With minMaxMoveTime {0.5, 1.5}, a piece laid out at x -300 takes between 0.5 and 1.5
            // s to reach -300 on show, and draws a new time for its way back to 0 on hide.
            engine::TweenUI::AnchorPosX(*rect, show ? piece.startPosX : 0.0f,
                                        Extensions::GetRandom(minMaxMoveTime));
        }
    }
    // The upper bound of the random times covers every piece without tracking which one is last,
    // provided x is not larger than y.
    co_await engine::WaitForSeconds(minMaxMoveTime.y);
    if (callback) callback();
}

void FaderCloudAnimation::Place(bool covered) {
    // A show or hide cut off during its wait never calls its callback.
    engine::StopAllRoutines(*this);
    KillTweens();
    const float alpha = covered ? 1.0f : 0.0f;
    if (bgImage) {
        engine::Color c = bgImage->GetColor();
        c.a = alpha;
        bgImage->SetColor(c);
    }
    if (loadingText) loadingText->SetAlpha(alpha);
    for (const auto* starts : {&startLeftPartPos, &startRightPartPos}) {
        for (const CloudStartPos& piece : *starts) {
            engine::RectTransform* rect = piece.cloud ? piece.cloud->GetRectTransform() : nullptr;
            if (rect == nullptr) continue;
            // Only x carries the covered state; y keeps its current value.
            rect->SetAnchoredPosition({covered ? piece.startPosX : 0.0f, rect->AnchoredPosition().y});
        }
    }
}

void FaderCloudAnimation::ShowImmediately() {
    GetSceneObject().SetActive(true);
    Place(true);
}

void FaderCloudAnimation::HideImmediately() {
    Place(false);
}

}  // namespace Quenfel::SceneFaders
