// The developer panel: opens the access panel on request and shows every developer tool's toggle once
// access is granted, hiding them again when the access panel is closed. Reached as
// DeveloperPanel::Instance().
#pragma once

#include <vector>

#include "core/scene_singleton.h"
#include "developer_tools/access_panel.h"
#include "developer_tools/base_developer_tool.h"

namespace Quenfel::DeveloperUtilities {

class DeveloperPanel : public SceneSingleton<DeveloperPanel> {
public:
    void Start() override;
    void Reflect(engine::FieldVisitor& f) override;
    // Shows the access panel; it never hides it (the access panel's close button does).
    void TogglePanel();

    engine::Ref<AccessPanel> accessPanel;
    std::vector<engine::Ref<BaseDeveloperTool>> developerTools;

private:
    void AccessPanel_OnAccessGranted();
    void AccessPanel_OnExit();
};

}  // namespace Quenfel::DeveloperUtilities
