#include "ui/get_reward_win_ui.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(GetRewardWinUI);

void GetRewardWinUI::Reflect(engine::FieldVisitor& f) {
    WinUI::Reflect(f);
    f.Field("score", score);
    f.Field("scoreAnimationDelay", scoreAnimationDelay);
}

void GetRewardWinUI::Show() {
    WinUI::Show();
    if (!score) return;
    // The routine's first step only resets the text and begins its wait, so the score set next is the
    // one counted and paid.
    engine::StartRoutine(*score, score->AnimationRoutine(scoreAnimationDelay));
    score->SetScore(100);
}

}  // namespace Quenfel::UI
