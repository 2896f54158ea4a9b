#include "ui/ui_level_score.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "persistence/save_load_system.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/tween/tween.h"
#include "ui/coins_animator.h"
#include "ui/number_format.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(UILevelScore);

void UILevelScore::Reflect(engine::FieldVisitor& f) {
    f.Field("scoreText", scoreText);
    f.Field("scoreImage", scoreImage);
    f.Field("scoreTextFormat", scoreTextFormat);
    f.Field("scoreAnimationTime", scoreAnimationTime);
}

void UILevelScore::SetScore(float value) { score = value; }

void UILevelScore::ResetScore() { score = 0; }

void UILevelScore::ResetScoreText() { SetTextScore(0); }

void UILevelScore::SetTextScore(float value) {
    textScore = value;
    WriteValue(scoreText.Get(), value, scoreTextFormat);
}

void UILevelScore::WriteValue(engine::Text* label, float value, const std::string& format) {
    if (label != nullptr) label->SetText(NumberFormat::Format(value, format));
}

void UILevelScore::AnimateScore(float delay) { engine::StartRoutine(*this, AnimationRoutine(delay)); }

void UILevelScore::OnDisable() {
    // No flight to show any more: every pending reward goes straight to the counter.
    const size_t pending = pendingRuns.size();
    pendingRuns.clear();
    for (size_t i = 0; i < pending; ++i)
        AddCoins(score);
}

engine::Routine UILevelScore::AnimationRoutine(float delay) {
    const int run = ++lastRun;
    pendingRuns.push_back(run);
    ResetScoreText();
    co_await engine::WaitForSeconds(delay);
    engine::Ref<UILevelScore> self(this);
    engine::Tween::To(
        this, [this] { return textScore; }, [this](float v) { SetTextScore(v); }, score, scoreAnimationTime)
        .OnComplete([self, run] {
            if (self) self->PayOut(run);
        });
}

void UILevelScore::PayOut(int run) {
    // Paid once: a count-up completed after the screen was hidden has been paid already.
    const auto it = std::find(pendingRuns.begin(), pendingRuns.end(), run);
    if (it == pendingRuns.end()) return;
    pendingRuns.erase(it);
    engine::Ref<UILevelScore> self(this);
    // Paid from the score at the moment the coins land; if the display is gone by then, from the score
    // the player saw counted.
    const float counted = score;
    auto pay = [self, counted] { AddCoins(self ? self->score : counted); };
    const engine::Vector3 from = scoreImage ? scoreImage->Position() : GetTransform().Position();
    if (CoinsAnimator* animator = CoinsAnimator::Instance()) {
        animator->Animate(from, pay);
    } else {
        pay();  // no flight to show, but the reward is still the player's
    }
}

void UILevelScore::AddCoins(double amount) {
    SaveLoadData* data = SLS::Data();
    if (data == nullptr || std::isnan(amount)) return;
    constexpr double kMax = std::numeric_limits<int>::max();
    constexpr double kMin = std::numeric_limits<int>::min();
    // In double every int sum is exact, so clamping the sum is all the saturation needs.
    const double sum = data->Game.Coins.Value() + std::clamp(std::trunc(amount), kMin, kMax);
    data->Game.Coins.SetValue(static_cast<int>(std::clamp(sum, kMin, kMax)));
}

}  // namespace Quenfel::UI
