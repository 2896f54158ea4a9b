#include "ui/revive_lose_ui.h"

#include "core/game_c.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "services/taptic.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(ReviveLoseUI);

void ReviveLoseUI::Reflect(engine::FieldVisitor& f) {
    BaseRewardLoseUI::Reflect(f);
    f.Field("reviveTimerUI", reviveTimerUI);
}

void ReviveLoseUI::Show() {
    revivePaid = false;
    BaseRewardLoseUI::Show();
    if (reviveTimerUI) reviveTimerUI->StartTimer();
}

void ReviveLoseUI::StopTimer() {
    if (reviveTimerUI) reviveTimerUI->timerRoutine.Stop();
}

void ReviveLoseUI::OnRewardButtonClicked() { Taptic::Selection(); }

void ReviveLoseUI::OnNoThanksButtonClicked() {
    // The plain lose screen's restart: hide, reload the level, haptic.
    LoseUI::OnRestartButtonClicked();
    StopTimer();
    Taptic::Selection();
}

void ReviveLoseUI::OnRewardedAdShown() {
    BaseRewardLoseUI::OnRewardedAdShown();
    StopTimer();
    revivePaid = true;
}

void ReviveLoseUI::OnRestartButtonClicked() {
    // After a watched advertisement the level goes on: the screen closes and the player is brought back.
    Hide();
    Taptic::Selection();
    if (!revivePaid) return;
    revivePaid = false;
    if (GameC* game = GameC::Instance()) game->ContinueLevel();
}

}  // namespace Quenfel::UI
