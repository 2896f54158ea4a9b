// The lose screen that offers to continue the lost level: a reward button, a no-thanks button after a
// delay, and a countdown while it is shown. After a watched advertisement its restart button continues the
// lost level: the screen closes and the playing field brings the player back.
#pragma once

#include "ui/base_reward_lose_ui.h"
#include "ui/revive_timer_ui.h"

namespace Quenfel::UI {

class ReviveLoseUI : public BaseRewardLoseUI {
public:
    void Reflect(engine::FieldVisitor& f) override;
    void Show() override;

    engine::Ref<ReviveTimerUI> reviveTimerUI;

protected:
    void OnRestartButtonClicked() override;
    void OnNoThanksButtonClicked() override;
    void OnRewardedAdShown() override;
    void OnRewardButtonClicked() override;

private:
    void StopTimer();
    // An advertisement was watched for this offer: the continue button takes the level back into play.
    bool revivePaid = false;
};

}  // namespace Quenfel::UI
