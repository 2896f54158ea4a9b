// Stand-in for the in-game debug console package: a full-screen panel over every screen that lists the
// engine log's recent lines with their levels. The developer tools only ask it to show its panel; the panel's
// own close button hides it. One per engine; the panel is built on first show and survives level loads.
#pragma once

#include "platform/object/ref.h"

namespace engine {
class Engine;
}

namespace engine::sdk {

class DebugConsolePanel;

class DebugConsole {
public:
    explicit DebugConsole(Engine& engine) {}
    static DebugConsole& Get();

    // Shows the panel (building it the first time), scrolled to the newest line.
    void ShowPanel();
    void HidePanel();
    bool IsPanelShown() const;
    // The panel once built; none before the first show.
    DebugConsolePanel* Panel() const { return panel.Get(); }

private:
    Ref<DebugConsolePanel> panel;
};

}  // namespace engine::sdk
