/*
 * Covers the screen by fading one image's alpha, with a text label whose dots advance while the
 * cover fades in. Show and Hide start tweens and run the callback when the image's fade completes;
 * the immediate variants write the alpha values directly. Within this class the label text is
 * rebuilt only from the update hook of Show's fade.
 */
#include "scene_faders/fader_black_screen_animation.h"

#include <cmath>

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/tween/tween_ui.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Quenfel::SceneFaders {

TG_REGISTER_COMPONENT(FaderBlackScreenAnimation);

void FaderBlackScreenAnimation::Reflect(engine::FieldVisitor& f) {
    f.Field("fadeTime", fadeTime);
    f.Field("fadeEase", fadeEase);
    f.Field("fadeImage", fadeImage);
    f.Field("loadingTextCanvas", loadingTextCanvas);
    f.Field("loadingText", loadingText);
    f.Field("loadingTextStr", loadingTextStr);
    f.Field("dotsSpeed", dotsSpeed);
}

void FaderBlackScreenAnimation::Show(Action callback) {
    if (loadingTextCanvas) loadingTextCanvas->SetAlpha(1);
    if (!fadeImage) {
        // Without its image the cover cannot be seen, but the transition must still go on.
        if (callback) callback();
        return;
    }
    // The tween may outlive this component, so its update goes through a Ref tested on each call
    // instead of a bare this.
    engine::Ref<FaderBlackScreenAnimation> self(this);
    engine::TweenUI::Fade(*fadeImage, 1, fadeTime)
        .SetEase(fadeEase)
        .OnUpdate([self] {
            if (self) self->LoadingText();
        })
        .OnComplete([callback] {
            if (callback) callback();
        });
}

void FaderBlackScreenAnimation::Hide(Action callback) {
    // The label fades alongside the image but does not hold up the callback, which waits for the
    // image alone, or runs at once when there is no image.
    if (loadingTextCanvas) engine::TweenUI::Fade(*loadingTextCanvas, 0, fadeTime);
    if (!fadeImage) {
        if (callback) callback();
        return;
    }
    engine::TweenUI::Fade(*fadeImage, 0, fadeTime).SetEase(fadeEase).OnComplete([callback] {
        if (callback) callback();
    });
}

void FaderBlackScreenAnimation::ShowImmediately() {
    GetSceneObject().SetActive(true);
    SetImageAlpha(1);
    if (loadingTextCanvas) loadingTextCanvas->SetAlpha(1);
}

void FaderBlackScreenAnimation::HideImmediately() {
    SetImageAlpha(0);
    if (loadingTextCanvas) loadingTextCanvas->SetAlpha(0);
}

void FaderBlackScreenAnimation::SetImageAlpha(float alpha) {
    if (!fadeImage) return;
    // Reads the current colour back so that only the alpha changes and the tint stays.
    engine::Color c = fadeImage->GetColor();
    c.a = alpha;
    fadeImage->SetColor(c);
}

void FaderBlackScreenAnimation::LoadingText() {
    if (!loadingText) return;
    const float t = engine::Time::Get().time;
    // fmod wraps the running count below 4 and floor makes it 0 to 3: at t = 3.25 with dotsSpeed
    // 2, 6.5 wraps to 2.5 and gives 2 dots.
    const int dots = static_cast<int>(std::floor(std::fmod(t * dotsSpeed, 4.0f)));
    std::string text = loadingTextStr;
    for (int i = 1; i - 1 < dots; ++i) text += ".";
    loadingText->SetText(text);
}

}  // namespace Quenfel::SceneFaders
