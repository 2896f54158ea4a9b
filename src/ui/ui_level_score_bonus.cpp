/*
 * Extends the base score display with a bonus factor and a total. Changing the score or the bonus
 * recomputes the total at once, while the shown bonus and total are separate values, moved only by
 * the text reset and the tweens. The animation waits for the base count-up, then starts the bonus
 * and total tweens one after the other.
 */
#include "ui/ui_level_score_bonus.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/tween/tween.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(UILevelScoreBonus);

void UILevelScoreBonus::Reflect(engine::FieldVisitor& f) {
    UILevelScore::Reflect(f);
    f.Field("totalText", totalText);
    f.Field("bonusText", bonusText);
    f.Field("bonusTextFormat", bonusTextFormat);
    f.Field("bonusAnimationTime", bonusAnimationTime);
    f.Field("totalAnimationTime", totalAnimationTime);
    f.Field("delayBetweenAnimations", delayBetweenAnimations);
}

void UILevelScoreBonus::SetScore(float value) {
    score = value;
    CalculateTotalScore();
}

void UILevelScoreBonus::SetBonus(float value) {
    bonus = value;
    CalculateTotalScore();
}

void UILevelScoreBonus::AddBonus(float value) {
    bonus += value;
    CalculateTotalScore();
}

// Clears the values only; the shown numbers stay until ResetScoreText runs.
void UILevelScoreBonus::ResetScore() {
    score = 0;
    bonus = 0;
    total = 0;
}

void UILevelScoreBonus::ResetScoreText() {
    UILevelScore::ResetScoreText();
    SetTextBonus(0);
    SetTextTotal(0);
}

void UILevelScoreBonus::SetTextBonus(float value) {
    textBonus = value;
    WriteValue(bonusText.Get(), value, bonusTextFormat);
}

void UILevelScoreBonus::SetTextTotal(float value) {
    textTotal = value;
    WriteValue(totalText.Get(), value, scoreTextFormat);
}

engine::Routine UILevelScoreBonus::AnimationRoutine(float delay) {
    co_await UILevelScore::AnimationRoutine(delay);
    co_await engine::WaitForSeconds(delayBetweenAnimations);
    // The tween is not awaited: with the default times the total starts 0.3 s into the bonus's 0.5
    // s, so the two overlap.
    engine::Tween::To(
        this, [this] { return textBonus; }, [this](float v) { SetTextBonus(v); }, bonus, bonusAnimationTime);
    co_await engine::WaitForSeconds(delayBetweenAnimations);
    // The routine ends once this tween is started, not when the total has finished counting.
    engine::Tween::To(
        this, [this] { return textTotal; }, [this](float v) { SetTextTotal(v); }, total, totalAnimationTime);
}

}  // namespace Quenfel::UI
