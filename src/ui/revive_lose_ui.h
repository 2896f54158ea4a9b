// The lose screen that offers to continue the lost level: a reward button, a no-thanks button after a
// delay, and a countdown while it is shown. Its restart button only closes the screen.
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
};

}  // namespace Quenfel::UI
