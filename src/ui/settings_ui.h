// The drop-down settings widget: the settings button shows or hides the two toggles and their backdrop,
// fading them over 0.2 s; a second press during a fade starts the other direction from its beginning.
#pragma once

#include "platform/routine/routine.h"
#include "ui/base_settings_ui.h"

namespace Quenfel::UI {

class SettingsUI : public BaseSettingsUI {
public:
    void TogglePanel() override;

private:
    engine::Routine OpenClose(bool open);
    void SetOpacity(float alpha);
    void SwitchToggles(bool on);
};

}  // namespace Quenfel::UI
