/*
 * Counts a score up and pays it on a lose screen in separate runs: 100 each time the screen is
 * shown, 200 after the advertisement has been shown. Both runs go through CountAndPay, which does
 * nothing when no score widget is set.
 */
#include "ui/get_x3_reward_lose_ui.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "services/taptic.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(GetX3RewardLoseUI);

void GetX3RewardLoseUI::Reflect(engine::FieldVisitor& f) {
    BaseRewardLoseUI::Reflect(f);
    f.Field("score", score);
    f.Field("scoreAnimationDelay", scoreAnimationDelay);
}

void GetX3RewardLoseUI::CountAndPay(float value) {
    if (!score) return;
    // The routine starts before the value is set, because its first step resets the text; the
    // value given next is then counted after scoreAnimationDelay.
    engine::StartRoutine(*score, score->AnimationRoutine(scoreAnimationDelay));
    score->SetScore(value);
}

void GetX3RewardLoseUI::Show() {
    BaseRewardLoseUI::Show();
    CountAndPay(100);
}

void GetX3RewardLoseUI::OnNoThanksButtonClicked() {
    BaseRewardLoseUI::OnNoThanksButtonClicked();
    Taptic::Selection();
}

void GetX3RewardLoseUI::OnRewardedAdShown() {
    BaseRewardLoseUI::OnRewardedAdShown();
    // Counted up from 0 and paid on top of the first 100: 300 in all.
    CountAndPay(200);
}

// A press gives only the haptic tick; the 200 wait for OnRewardedAdShown.
void GetX3RewardLoseUI::OnRewardButtonClicked() { Taptic::Selection(); }

}  // namespace Quenfel::UI
