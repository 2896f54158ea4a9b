// The win screen that counts a score of 100 up and pays it out as coins.
#pragma once

#include "ui/ui_level_score.h"
#include "ui/win_ui.h"

namespace Quenfel::UI {

class GetRewardWinUI : public WinUI {
public:
    void Reflect(engine::FieldVisitor& f) override;
    void Show() override;

    engine::Ref<UILevelScore> score;
    float scoreAnimationDelay = 1;  // seconds of game time
};

}  // namespace Quenfel::UI
