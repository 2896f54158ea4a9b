// The lose screen: fades in with its panels; restart loads the same level again.
#pragma once

#include "platform/ui/button.h"
#include "ui/animated_panels_screen_ui.h"

namespace Quenfel::UI {

class LoseUI : public BaseEndScreenUI {
public:
    void Reflect(engine::FieldVisitor& f) override;

    void Show() override;
    void Hide() override;

    engine::Ref<engine::Button> restartButton;

protected:
    void Init() override;
    virtual void OnRestartButtonClicked();
};

}  // namespace Quenfel::UI
