// The score display with a bonus multiplier and a total (score times bonus), each counted up after the
// score. The payout is still the score alone.
#pragma once

#include "ui/ui_level_score.h"

namespace Quenfel::UI {

class UILevelScoreBonus : public UILevelScore {
public:
    void Reflect(engine::FieldVisitor& f) override;

    void SetScore(float value) override;
    void SetBonus(float value);
    void AddBonus(float value);
    void ResetScore() override;
    engine::Routine AnimationRoutine(float delay) override;

    float Bonus() const { return bonus; }
    float Total() const { return total; }
    float TextBonus() const { return textBonus; }
    float TextTotal() const { return textTotal; }

    engine::Ref<engine::Text> totalText;
    engine::Ref<engine::Text> bonusText;
    std::string bonusTextFormat = "F1";
    float bonusAnimationTime = 0.5f;
    float totalAnimationTime = 1;
    float delayBetweenAnimations = 0.3f;

protected:
    void ResetScoreText() override;

private:
    void CalculateTotalScore() { total = score * bonus; }
    void SetTextBonus(float value);
    void SetTextTotal(float value);

    float bonus = 0;
    float total = 0;
    float textBonus = 0;
    float textTotal = 0;
};

}  // namespace Quenfel::UI
