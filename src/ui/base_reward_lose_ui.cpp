/*
 * Drives the choice between a reward and a plain restart on a lose screen. Show resets the buttons
 * and starts the wait for the refusal button, whose click goes down the restart path.
 * OnRewardedAdShown ends that wait and swaps the reward for the restart button. Any button
 * reference may be empty; its steps are then skipped.
 */
#include "ui/base_reward_lose_ui.h"

#include "platform/object/field_visitor.h"
#include "utilities/extensions.h"
#include "utilities/routine_template.h"

namespace Quenfel::UI {

void BaseRewardLoseUI::Reflect(engine::FieldVisitor& f) {
    LoseUI::Reflect(f);
    f.Field("rewardButton", rewardButton);
    f.Field("noThanksButton", noThanksButton);
    f.Field("noThanksButtonShowDelay", noThanksButtonShowDelay);
}

void BaseRewardLoseUI::Init() {
    LoseUI::Init();
    // The handler is pure virtual here; the call through the member pointer reaches the derived
    // screen's override.
    if (rewardButton) rewardButton->onClick.Subscribe(this, &BaseRewardLoseUI::OnRewardButtonClicked);
    if (noThanksButton) noThanksButton->onClick.Subscribe(this, &BaseRewardLoseUI::OnNoThanksButtonClicked);
}

void BaseRewardLoseUI::Show() {
    LoseUI::Show();
    if (rewardButton) {
        rewardButton->SetInteractable(true);
        Extensions::SetActive(rewardButton.Get());
    }
    if (noThanksButton) Extensions::SetInactive(noThanksButton.Get());
    if (restartButton) Extensions::SetInactive(restartButton.Get());
    // The routine lives on this screen, so `this` outlasts it; a capture that small needs no heap.
    noThanksButtonRoutineItem = RoutineTemplate::WaitAndDoRoutine(this, noThanksButtonShowDelay, [this] {
        if (noThanksButton) Extensions::SetActive(noThanksButton.Get());
    });
}

void BaseRewardLoseUI::Hide() {
    LoseUI::Hide();
    if (rewardButton) rewardButton->SetInteractable(false);
}

void BaseRewardLoseUI::OnNoThanksButtonClicked() { OnRestartButtonClicked(); }

void BaseRewardLoseUI::OnRewardedAdShown() {
    if (restartButton) Extensions::SetActive(restartButton.Get());
    if (rewardButton) Extensions::SetInactive(rewardButton.Get());
    // A wait still running would bring the refusal button back beside restart: with a delay of 4,
    // an advertisement finished at 3 would see it appear at 4.
    noThanksButtonRoutineItem.Stop();
    if (noThanksButton) Extensions::SetInactive(noThanksButton.Get());
}

}  // namespace Quenfel::UI
