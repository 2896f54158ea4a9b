/*
 * Links the access panel's events to the listed tools: a granted code shows them, an exit hides
 * them. TogglePanel only opens the access panel, so the tools wait for the code.
 */
#include "developer_tools/developer_panel.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"

namespace Quenfel::DeveloperUtilities {

TG_REGISTER_COMPONENT(DeveloperPanel);

void DeveloperPanel::Reflect(engine::FieldVisitor& f) {
    f.Field("accessPanel", accessPanel);
    f.Field("developerTools", developerTools);
}

void DeveloperPanel::Start() {
    if (!accessPanel) return;
    accessPanel->OnAccessGranted.Subscribe(this, &DeveloperPanel::AccessPanel_OnAccessGranted);
    accessPanel->OnExit.Subscribe(this, &DeveloperPanel::AccessPanel_OnExit);
}

void DeveloperPanel::TogglePanel() {
    if (accessPanel) accessPanel->Show();
}

void DeveloperPanel::AccessPanel_OnAccessGranted() {
    for (const auto& tool : developerTools) {
        // Empty list entries are skipped.
        if (tool) tool->Show();
    }
}

// Closing the access panel withdraws access: the tools stay hidden until a code is accepted again.
void DeveloperPanel::AccessPanel_OnExit() {
    for (const auto& tool : developerTools) {
        if (tool) tool->Hide();
    }
}

}  // namespace Quenfel::DeveloperUtilities
