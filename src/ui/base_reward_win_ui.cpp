/*
 * Lets the player of a win screen take a reward or just continue. Init connects the clicks, Show
 * puts the buttons in their starting state and begins the delayed offer to refuse, and both ways
 * out end at the continue step: refusing calls its handler directly, a watched advertisement
 * brings up its button.
 */
#include "ui/base_reward_win_ui.h"

#include "platform/object/field_visitor.h"
#include "utilities/extensions.h"
#include "utilities/routine_template.h"

namespace Quenfel::UI {

void BaseRewardWinUI::Reflect(engine::FieldVisitor& f) {
    WinUI::Reflect(f);
    f.Field("rewardButton", rewardButton);
    f.Field("noThanksButton", noThanksButton);
    f.Field("noThanksButtonShowDelay", noThanksButtonShowDelay);
}

void BaseRewardWinUI::Init() {
    WinUI::Init();
    if (rewardButton) rewardButton->onClick.Subscribe(this, &BaseRewardWinUI::OnRewardButtonClicked);
    if (noThanksButton) noThanksButton->onClick.Subscribe(this, &BaseRewardWinUI::NoThanksButtonClicked);
}

// Also undoes an earlier round: Hide left the reward button unclickable, and a watched
// advertisement left it inactive with the continue button showing.
void BaseRewardWinUI::Show() {
    WinUI::Show();
    if (rewardButton) {
        rewardButton->SetInteractable(true);
        Extensions::SetActive(rewardButton.Get());
    }
    if (noThanksButton) Extensions::SetInactive(noThanksButton.Get());
    if (continueButton) Extensions::SetInactive(continueButton.Get());
    // The routine lives on this screen, so `this` outlasts it; a capture that small needs no heap.
    noThanksButtonRoutineItem = RoutineTemplate::WaitAndDoRoutine(this, noThanksButtonShowDelay, [this] {
        if (noThanksButton) Extensions::SetActive(noThanksButton.Get());
    });
}

void BaseRewardWinUI::Hide() {
    WinUI::Hide();
    if (rewardButton) rewardButton->SetInteractable(false);
}

void BaseRewardWinUI::NoThanksButtonClicked() { OnContinueButtonClicked(); }

void BaseRewardWinUI::OnRewardedAdShown() {
    if (continueButton) Extensions::SetActive(continueButton.Get());
    if (rewardButton) Extensions::SetInactive(rewardButton.Get());
    // Stopping comes with the hiding below, since a pending wait would switch the same button on
    // again later.
    noThanksButtonRoutineItem.Stop();
    if (noThanksButton) Extensions::SetInactive(noThanksButton.Get());
}

}  // namespace Quenfel::UI
