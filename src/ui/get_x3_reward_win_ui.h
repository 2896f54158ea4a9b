// The win screen that pays 100 coins, and 200 more after a watched advertisement: three times the reward.
#pragma once

#include "ui/base_reward_win_ui.h"
#include "ui/ui_level_score.h"

namespace Quenfel::UI {

class GetX3RewardWinUI : public BaseRewardWinUI {
public:
    void Reflect(engine::FieldVisitor& f) override;
    void Show() override;

    engine::Ref<UILevelScore> score;
    float scoreAnimationDelay = 1;  // seconds of game time

protected:
    void NoThanksButtonClicked() override;
    void OnRewardedAdShown() override;
    void OnRewardButtonClicked() override;

private:
    void CountAndPay(float value);
};

}  // namespace Quenfel::UI
