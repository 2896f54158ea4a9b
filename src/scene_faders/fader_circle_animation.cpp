/*
 * Scales and fades a list of images together in one tween sequence. Show and Hide both begin with
 * Restart, which kills the stored sequence and puts a new one in its place, then join a scale and
 * a fade tween for each item; the callback waits for the whole sequence. The immediate variants
 * write scale and alpha directly, and a finished Hide uses the same reset as HideImmediately.
 */
#include "scene_faders/fader_circle_animation.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/tween/tween_ui.h"
#include "platform/ui/image.h"

namespace Quenfel::SceneFaders {

TG_REGISTER_COMPONENT(FaderCircleAnimation);

using engine::Tween;

void FaderCircleAnimation::AnimationData::Reflect(engine::FieldVisitor& f) {
    f.Field("image", image);
    f.Field("showScaleSize", showScaleSize);
    f.Field("hideScaleSize", hideScaleSize);
    f.Field("showScaleDuration", showScaleDuration);
    f.Field("hideScaleDuration", hideScaleDuration);
    f.Field("showFadeDuration", showFadeDuration);
    f.Field("hideFadeDuration", hideFadeDuration);
    f.Field("showFadeOut", showFadeOut);
    f.Field("scaleEase", scaleEase);
    f.Field("fadeEase", fadeEase);
}

void FaderCircleAnimation::Reflect(engine::FieldVisitor& f) {
    f.Field("animationItems", animationItems);
    f.Field("logo", logo);
}

// The caller adds its tweens through the returned handle, while the member keeps one so that the
// next request can kill this sequence.
engine::Sequence FaderCircleAnimation::Restart() {
    // The previous request loses: its callback is never called.
    animationSequence.Kill(false);
    animationSequence = Tween::Sequence();
    return animationSequence;
}

void FaderCircleAnimation::Show(Action callback) {
    engine::Sequence seq = Restart();
    for (const AnimationData& item : animationItems) {
        // An empty image slot is skipped, and the other items still animate.
        if (!item.image) continue;
        seq.Join(Tween::Scale(item.image->GetTransform(), item.showScaleSize, item.showScaleDuration)
                     .SetEase(item.scaleEase));
        if (item.showFadeOut) {
            // Two yoyo loops of half the duration take the alpha up to 1 and back to where it
            // began. With showFadeDuration 0.5 that is 0.25 s each way, so the item takes as long
            // as in the plain branch.
            seq.Join(engine::TweenUI::Fade(*item.image, 1, item.showFadeDuration * 0.5f)
                         .SetEase(item.fadeEase)
                         .SetLoops(2, engine::LoopType::Yoyo));
        } else {
            seq.Join(engine::TweenUI::Fade(*item.image, 1, item.showFadeDuration).SetEase(item.fadeEase));
        }
    }
    seq.OnComplete([callback] {
        if (callback) callback();
    });
}

void FaderCircleAnimation::Hide(Action callback) {
    engine::Sequence seq = Restart();
    for (const AnimationData& item : animationItems) {
        if (!item.image) continue;
        engine::Transform& t = item.image->GetTransform();
        // Hide starts from the full shown size even when a show was cut short, so the image snaps
        // to it before scaling away. Its alpha is not reset here.
        t.SetLocalScale(engine::Vector3{item.showScaleSize});
        seq.Join(Tween::Scale(t, item.hideScaleSize, item.hideScaleDuration).SetEase(item.scaleEase));
        seq.Join(engine::TweenUI::Fade(*item.image, 0, item.hideFadeDuration).SetEase(item.fadeEase));
    }
    engine::Ref<FaderCircleAnimation> self(this);
    seq.OnComplete([self, callback] {
        // The callback goes first and may destroy this component, which is why self is tested
        // after it. The reset then collapses the images to scale 0, which matters when
        // hideScaleSize is not 0: an item that fades while growing to 3 must still start its next
        // show from nothing.
        if (callback) callback();
        if (self) self->HideImmediatelyInternal();
    });
}

void FaderCircleAnimation::ShowImmediately() {
    GetSceneObject().SetActive(true);
    ShowImmediatelyInternal();
}

void FaderCircleAnimation::HideImmediately() {
    // Unlike the animated Hide, this also switches the whole object off; ShowImmediately switches
    // it on again.
    GetSceneObject().SetActive(false);
    HideImmediatelyInternal();
}

static void SetAlpha(engine::Image& image, float alpha) {
    engine::Color c = image.GetColor();
    c.a = alpha;
    image.SetColor(c);
}

void FaderCircleAnimation::ShowImmediatelyInternal() {
    for (const AnimationData& item : animationItems) {
        if (!item.image) continue;
        item.image->GetTransform().SetLocalScale(engine::Vector3{item.showScaleSize});
        SetAlpha(*item.image, 1);
    }
    // The logo is not part of the immediate cover: it is collapsed to nothing while the items go
    // to full size.
    if (logo) logo->GetTransform().SetLocalScale(engine::Vector3{0});
}

void FaderCircleAnimation::HideImmediatelyInternal() {
    for (const AnimationData& item : animationItems) {
        if (!item.image) continue;
        item.image->GetTransform().SetLocalScale(engine::Vector3{0});
        SetAlpha(*item.image, 0);
    }
}

}  // namespace Quenfel::SceneFaders
