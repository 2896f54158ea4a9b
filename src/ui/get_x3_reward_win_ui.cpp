/*
 * Counts a score up and pays it on a win screen in separate runs: 100 when the screen is shown,
 * 200 once the advertisement has been shown. CountAndPay starts both and skips them when no score
 * widget is set.
 */
#include "ui/get_x3_reward_win_ui.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "services/taptic.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(GetX3RewardWinUI);

void GetX3RewardWinUI::Reflect(engine::FieldVisitor& f) {
    BaseRewardWinUI::Reflect(f);
    f.Field("score", score);
    f.Field("scoreAnimationDelay", scoreAnimationDelay);
}

void GetX3RewardWinUI::CountAndPay(float value) {
    if (!score) return;
    // Start first, set second: the routine's first step clears the text, and the value set after
    // it is the one it counts once the delay is over.
    engine::StartRoutine(*score, score->AnimationRoutine(scoreAnimationDelay));
    score->SetScore(value);
}

void GetX3RewardWinUI::Show() {
    BaseRewardWinUI::Show();
    CountAndPay(100);
}

void GetX3RewardWinUI::NoThanksButtonClicked() {
    BaseRewardWinUI::NoThanksButtonClicked();
    Taptic::Selection();
}

void GetX3RewardWinUI::OnRewardedAdShown() {
    BaseRewardWinUI::OnRewardedAdShown();
    // Counted up from 0 and paid on top of the first 100: 300 in all.
    CountAndPay(200);
}

// The press itself pays nothing; the payment hangs on OnRewardedAdShown.
void GetX3RewardWinUI::OnRewardButtonClicked() { Taptic::Selection(); }

}  // namespace Quenfel::UI
