// The developer tool that brings up the debug console's log panel. Its button only ever shows the panel;
// the panel's own close button hides it.
#pragma once

#include "developer_tools/base_developer_tool.h"

namespace Quenfel::DeveloperUtilities {

class DebugConsoleEnabler : public BaseDeveloperTool {
public:
    void TogglePanel() override;

protected:
    void InitInternal() override {}
};

}  // namespace Quenfel::DeveloperUtilities
