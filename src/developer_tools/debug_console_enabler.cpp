/*
 * Replaces the base toggle: a press flips `isOpened` and shows the shared debug console, leaving
 * `content` untouched.
 */
#include "developer_tools/debug_console_enabler.h"

#include "platform/object/component_registry.h"
#include "platform/sdk/debug_console.h"

namespace Quenfel::DeveloperUtilities {

TG_REGISTER_COMPONENT(DebugConsoleEnabler);

void DebugConsoleEnabler::TogglePanel() {
    isOpened = !isOpened;
    engine::sdk::DebugConsole::Get().ShowPanel();
}

}  // namespace Quenfel::DeveloperUtilities
