/*
 * Plays hand demonstrations as tween sequences started from key presses. A swipe chains landing,
 * stroke and lift, and raises its event when the stroke completes; a button press chains landing,
 * a two-part tint and lift, and buys a turret between the two tints. Both keep their sequence in
 * the same member, whose activity tells Update to ignore the keys. The step builders return a
 * tween or sequence even when a scene reference is missing, so the chain can still be put
 * together.
 */
#include "turret_stack/finger_ui.h"

#include "platform/input/input.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/transform.h"
#include "platform/tween/tween_ui.h"
#include "platform/ui/image.h"
#include "turret_stack/player_manager.h"

TG_REGISTER_COMPONENT(FingerUI);

void FingerUI::Reflect(engine::FieldVisitor& f) {
    f.Field("_finger", _finger);
    f.Field("_fingerImage", _fingerImage);
    f.Field("_arrowLeftImage", _arrowLeftImage);
    f.Field("_arrowRightImage", _arrowRightImage);
    f.Field("_arrowUpImage", _arrowUpImage);
    f.Field("_arrowDownImage", _arrowDownImage);
    f.Field("_upDownPosition", _upDownPosition);
    f.Field("_downUpPosition", _downUpPosition);
    f.Field("_leftRightPosition", _leftRightPosition);
    f.Field("_rightLeftPosition", _rightLeftPosition);
    f.Field("_buttonPlace", _buttonPlace);
    f.Field("_buttonToClickImage", _buttonToClickImage);
    f.Field("_putOffFingerEase", _putOffFingerEase);
    f.Field("_putOnFingerEase", _putOnFingerEase);
    f.Field("_fingerFadeDuration", _fingerFadeDuration);
    f.Field("_fingerScaleDuration", _fingerScaleDuration);
    f.Field("_fingerScaleModifier", _fingerScaleModifier);
    f.Field("_swipeDuration", _swipeDuration);
    f.Field("_arrowFadeDuration", _arrowFadeDuration);
    f.Field("_showArrowEase", _showArrowEase);
    f.Field("_arrowAlfa", _arrowAlfa);
    f.Field("_clickButtonDuration", _clickButtonDuration);
}

void FingerUI::Start() {
    FadeAll();
}

void FingerUI::Update() {
    // Presses made during a demonstration are dropped, not queued, since a key-down is reported
    // only in the frame it happens.
    if (moveFingerSequence.IsActive()) return;
    const engine::Input& input = engine::Input::Get();
    if (input.GetKeyDown(engine::KeyCode::UpArrow)) OnSwipe(SwipeDirection::Up);
    if (input.GetKeyDown(engine::KeyCode::DownArrow)) OnSwipe(SwipeDirection::Down);
    if (input.GetKeyDown(engine::KeyCode::RightArrow)) OnSwipe(SwipeDirection::Right);
    if (input.GetKeyDown(engine::KeyCode::LeftArrow)) OnSwipe(SwipeDirection::Left);
    if (input.GetKeyDown(engine::KeyCode::T)) ClickOnButton();
}

void FingerUI::FadeAll() {
    for (const auto* image :
         {&_fingerImage, &_arrowLeftImage, &_arrowRightImage, &_arrowUpImage, &_arrowDownImage}) {
        // Made transparent rather than switched off, so a later fade has only the alpha to change.
        if (*image) (*image)->SetColor(_transparentWhite);
    }
}

void FingerUI::OnSwipe(SwipeDirection direction) {
    moveFingerSequence = engine::Tween::Sequence();
    engine::Transform* landing = nullptr;
    engine::Transform* strokeEnd = nullptr;
    engine::Image* arrow = nullptr;
    switch (direction) {
        case SwipeDirection::Up:
            // An upward stroke lands at the lower end and finishes at the upper one; Down uses the
            // same two points swapped.
            landing = _downUpPosition.Get(), strokeEnd = _upDownPosition.Get(), arrow = _arrowUpImage.Get();
            break;
        case SwipeDirection::Down:
            landing = _upDownPosition.Get(), strokeEnd = _downUpPosition.Get(), arrow = _arrowDownImage.Get();
            break;
        case SwipeDirection::Left:
            // Likewise a stroke to the left lands at the right end, and Right swaps the two.
            landing = _rightLeftPosition.Get(), strokeEnd = _leftRightPosition.Get(),
            arrow = _arrowLeftImage.Get();
            break;
        case SwipeDirection::Right:
            landing = _leftRightPosition.Get(), strokeEnd = _rightLeftPosition.Get(),
            arrow = _arrowRightImage.Get();
            break;
        default:
            return;
    }
    // The callbacks run later, when this object or the arrow may be gone, so they hold references
    // and test them before use.
    engine::Ref<FingerUI> self = this;
    engine::Ref<engine::Image> arrowRef = arrow;
    // With the default durations the landing ends at 0.2 s, the stroke at 0.6 s and the lift at
    // 0.8 s; the arrow starts to appear as the stroke begins.
    moveFingerSequence.Append(PutFingerOn(landing).OnComplete([self, arrowRef] {
        if (self) self->ShowArrow(arrowRef.Get());
    }));
    // The event goes out with the lift still to come, so listeners are called before the hand has
    // left the screen.
    moveFingerSequence.Append(Swipe(strokeEnd).OnComplete([self, arrowRef, direction] {
        if (!self) return;
        self->HideArrow(arrowRef.Get());
        self->OnSwipeFinger.Raise(direction);
    }));
    moveFingerSequence.Append(PutFingerOff());
}

void FingerUI::ClickOnButton() {
    moveFingerSequence = engine::Tween::Sequence();
    // With the default durations the finger is down at 0.2 s, the turret is bought at 0.35 s and
    // the hand is gone at 0.7 s.
    moveFingerSequence.Append(PutFingerOn(_buttonPlace.Get()));
    moveFingerSequence.Append(ClickButtonAnimation(_buttonToClickImage.Get()));
    moveFingerSequence.Append(PutFingerOff());
}

engine::Sequence FingerUI::PutFingerOn(engine::Transform* place) {
    engine::Sequence s = engine::Tween::Sequence();
    engine::Transform* finger = _finger.Get();
    if (finger == nullptr) return s;
    // Without a place the finger lands wherever it already is.
    if (place != nullptr) finger->SetPosition(place->Position());
    // Position, scale and colour are set while the sequence is being built, not when it plays.
    // That works because landing is the first step of both demonstrations. The finger starts
    // enlarged, 1.5 by default, and shrinks to 1 as it comes down.
    finger->SetLocalScale(engine::Vector3{_fingerScaleModifier});
    s.Append(engine::Tween::Scale(*finger, 1.0f, _fingerScaleDuration).SetEase(_putOnFingerEase));
    if (_fingerImage) {
        _fingerImage->SetColor(_transparentWhite);
        // Joined, so the fade-in runs alongside the shrinking instead of after it.
        s.Join(engine::TweenUI::Fade(*_fingerImage, 1.0f, _fingerFadeDuration).SetEase(_putOnFingerEase));
    }
    return s;
}

engine::Sequence FingerUI::PutFingerOff() {
    engine::Sequence s = engine::Tween::Sequence();
    // Sets no starting values: this is built together with the landing, before anything plays, and
    // writing the scale or colour here would overwrite the state the landing starts from.
    if (_finger)
        s.Append(engine::Tween::Scale(*_finger, _fingerScaleModifier, _fingerScaleDuration)
                     .SetEase(_putOffFingerEase));
    if (_fingerImage)
        s.Join(engine::TweenUI::Fade(*_fingerImage, 0.0f, _fingerFadeDuration).SetEase(_putOffFingerEase));
    return s;
}

engine::Tween FingerUI::Swipe(engine::Transform* to) {
    // An empty delay of the same length keeps the timing, and its completion still raises the
    // swipe event when the finger or the end point is missing.
    if (_finger == nullptr || to == nullptr) return engine::Tween::DelayedCall(_swipeDuration, [] {});
    // The end point is read when the sequence is built, so moving it during the demonstration does
    // not bend the stroke.
    return engine::Tween::Move(*_finger, to->Position(), _swipeDuration);
}

engine::Sequence FingerUI::ClickButtonAnimation(engine::Image* image) {
    engine::Sequence s = engine::Tween::Sequence();
    const float half = _clickButtonDuration * 0.5f;
    // The button's look is its colour (there is no artwork under it to tint), so the press multiplies that
    // colour and opaque white brings it back exactly.
    const engine::Color own = image != nullptr ? image->GetColor() : engine::Color::White();
    // Both tint targets come from the colour read before the press: by default a channel of 0.8
    // goes down to 0.68 and then back to 0.8, with alpha unchanged. The purchase happens at the
    // darkest moment, when the first half completes.
    s.Append(Tint(image, own * _clickedButtonColor, half).OnComplete([] {
        // Before the first level has loaded there is no grid to buy for: nothing to do, nothing wrong.
        if (PlayerManager* manager = PlayerManager::InstanceIfAny()) manager->SpawnTurret();
    }));
    s.Append(Tint(image, own * engine::Color(1, 1, 1, 1), half));
    return s;
}

engine::Tween FingerUI::Tint(engine::Image* image, const engine::Color& to, float duration) {
    // A missing button image still takes its share of the time, so the purchase attached to this
    // tween's completion goes ahead.
    if (image == nullptr) return engine::Tween::DelayedCall(duration, [] {});
    return engine::TweenUI::Color(*image, to, duration);
}

void FingerUI::ShowArrow(engine::Image* image) {
    // Started from a callback and not appended to the sequence, so the arrow fades in while the
    // finger is already moving and does not lengthen the demonstration.
    if (image != nullptr)
        engine::TweenUI::Fade(*image, _arrowAlfa, _arrowFadeDuration).SetEase(_showArrowEase);
}

void FingerUI::HideArrow(engine::Image* image) {
    // Starts when the stroke ends, so the arrow fades out during the lift; with the defaults both
    // take 0.2 s.
    if (image != nullptr) engine::TweenUI::Fade(*image, 0.0f, _arrowFadeDuration).SetEase(_showArrowEase);
}
