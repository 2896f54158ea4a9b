// The panel settings widget: the settings button scales and fades a panel in over a darkened background;
// the panel has its own close button and a privacy-policy button (hidden unless a designer shows it).
#pragma once

#include "platform/tween/ease.h"
#include "platform/ui/canvas_group.h"
#include "ui/base_settings_ui.h"

namespace Quenfel::UI {

class SettingsPanelUI : public BaseSettingsUI {
public:
    void Reflect(engine::FieldVisitor& f) override;
    // Shows each toggle and the privacy-policy button only when its flag asks for it.
    void OnValidate() override;
    void Init() override;
    void TogglePanel() override;

protected:
    bool showPrivacyPolicyButton = false;
    engine::Ref<engine::CanvasGroup> settingsHolder;
    engine::Ref<engine::Button> closeSettingsButton;
    engine::Ref<engine::Button> privacyPolicyButton;
    engine::Ease fadeEase = engine::Ease::InOutCubic;
    float fadeDuration = 0.5f;
    float maxBackgroundFadeAlpha = 0.75f;

private:
    void OnCloseSettingsButtonClicked();
    void OnPrivacyPolicyButtonClicked();
};

}  // namespace Quenfel::UI
