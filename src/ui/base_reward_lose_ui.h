// A lose screen with a reward button (meant to start a rewarded advertisement) and a no-thanks button that
// appears after a delay; after a watched advertisement only the restart button is left.
#pragma once

#include "platform/sdk/rewarded_ad.h"
#include "ui/lose_ui.h"
#include "utilities/routine_item.h"

namespace Quenfel::UI {

class BaseRewardLoseUI : public LoseUI, public engine::sdk::IRewardedAdListener {
public:
    void Reflect(engine::FieldVisitor& f) override;

    void Show() override;
    void Hide() override;

    engine::Ref<engine::Button> rewardButton;
    engine::Ref<engine::Button> noThanksButton;
    float noThanksButtonShowDelay = 4;  // seconds of game time
    RoutineItem noThanksButtonRoutineItem;

protected:
    void Init() override;
    virtual void OnNoThanksButtonClicked();
    // Called by the advertisement service once an advertisement has been watched through.
    void OnRewardedAdShown() override;
    virtual void OnRewardButtonClicked() = 0;
};

}  // namespace Quenfel::UI
