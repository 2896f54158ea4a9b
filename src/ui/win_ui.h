// The win screen: fades in with its panels and effects; continue leads to the next level.
#pragma once

#include <vector>

#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "ui/animated_panels_screen_ui.h"

namespace Quenfel::UI {

class WinUI : public BaseEndScreenUI {
public:
    void Reflect(engine::FieldVisitor& f) override;

    void Show() override;
    void Hide() override;

    engine::Ref<engine::Button> continueButton;
    std::vector<engine::Ref<engine::ParticleSystem>> effects;

protected:
    void Init() override;
    virtual void OnContinueButtonClicked();
};

}  // namespace Quenfel::UI
