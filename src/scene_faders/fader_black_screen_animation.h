// The cover as a black screen fading in with an animated "Loading" label.
#pragma once

#include <string>

#include "platform/object/ref.h"
#include "platform/tween/ease.h"
#include "scene_faders/scene_fader_animation.h"

namespace engine {
class Image;
class CanvasGroup;
class Text;
}  // namespace engine

namespace Quenfel::SceneFaders {

class FaderBlackScreenAnimation : public BaseSceneFaderAnimation {
public:
    void Reflect(engine::FieldVisitor& f) override;

    void Hide(Action callback) override;
    void HideImmediately() override;
    void Show(Action callback) override;
    void ShowImmediately() override;
    // The base text followed by 0 to 3 dots, one more every 1 / dotsSpeed seconds of game time.
    void LoadingText();

    float fadeTime = 0.5f;
    engine::Ease fadeEase = engine::Ease::Unset;
    engine::Ref<engine::Image> fadeImage;
    engine::Ref<engine::CanvasGroup> loadingTextCanvas;
    engine::Ref<engine::Text> loadingText;
    std::string loadingTextStr = "Loading";
    float dotsSpeed = 1;

private:
    void SetImageAlpha(float alpha);
};

}  // namespace Quenfel::SceneFaders
