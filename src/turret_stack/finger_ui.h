// The on-screen demonstration hand: driven by the arrow keys and T, it lands, draws a swipe (then asks for
// that move) or presses the buy button (then buys a turret), and lifts. Keys wait until a demonstration ends.
#pragma once

#include "core/scene_singleton.h"
#include "input/swipe_data.h"
#include "platform/object/event.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

class FingerUI : public SceneSingleton<FingerUI> {
public:
    // Raised at the end of the stroke, never at the key press.
    engine::Event<SwipeDirection> OnSwipeFinger;

    void Start() override;
    void Update() override;
    void Reflect(engine::FieldVisitor& f) override;

    // A demonstration is under way (its sequence has not ended yet).
    bool IsDemonstrating() const { return moveFingerSequence.IsActive(); }

private:
    void OnSwipe(SwipeDirection direction);
    void ClickOnButton();
    engine::Sequence PutFingerOn(engine::Transform* place);
    engine::Sequence PutFingerOff();
    engine::Tween Swipe(engine::Transform* to);
    engine::Sequence ClickButtonAnimation(engine::Image* image);
    engine::Tween Tint(engine::Image* image, const engine::Color& to, float duration);
    void ShowArrow(engine::Image* image);
    void HideArrow(engine::Image* image);
    void FadeAll();

    engine::Ref<engine::Transform> _finger;
    engine::Ref<engine::Image> _fingerImage;
    engine::Ref<engine::Image> _arrowLeftImage;
    engine::Ref<engine::Image> _arrowRightImage;
    engine::Ref<engine::Image> _arrowUpImage;
    engine::Ref<engine::Image> _arrowDownImage;
    engine::Ref<engine::Transform> _upDownPosition;     // upper end of the vertical stroke
    engine::Ref<engine::Transform> _downUpPosition;     // lower end of the vertical stroke
    engine::Ref<engine::Transform> _leftRightPosition;  // left end of the horizontal stroke
    engine::Ref<engine::Transform> _rightLeftPosition;  // right end of the horizontal stroke
    engine::Ref<engine::Transform> _buttonPlace;
    engine::Ref<engine::Image> _buttonToClickImage;
    engine::Ease _putOffFingerEase = engine::Ease::InQuad;
    engine::Ease _putOnFingerEase = engine::Ease::OutQuad;
    float _fingerFadeDuration = 0.2f;
    float _fingerScaleDuration = 0.2f;
    float _fingerScaleModifier = 1.5f;
    float _swipeDuration = 0.4f;
    float _arrowFadeDuration = 0.2f;
    engine::Ease _showArrowEase = engine::Ease::OutQuad;
    float _arrowAlfa = 0.8f;
    float _clickButtonDuration = 0.3f;
    const engine::Color _transparentWhite{1, 1, 1, 0};
    const engine::Color _clickedButtonColor{0.85f, 0.85f, 0.85f, 1};
    engine::Sequence moveFingerSequence;
};
