/*
 * Creates the console's panel when it is first asked for and from then on switches its object on
 * and off. `panel` is the only state: when it yields nothing, ShowPanel builds a new one.
 */
#include "platform/sdk/debug_console.h"

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/debug_console_panel.h"
#include "platform/ui/rect_transform.h"

namespace engine::sdk {

DebugConsole& DebugConsole::Get() {
    return Engine::Current().Service<DebugConsole>();
}

void DebugConsole::ShowPanel() {
    DebugConsolePanel* shown = panel.Get();
    if (shown == nullptr) {
        SceneObject* root = SceneObject::CreateWith<RectTransform>("DebugConsole");
        // Level loads must not take the console with them.
        Engine::Current().Scenes().DontDestroyOnLoad(*root);
        shown = root->AddComponent<DebugConsolePanel>();
        // Build runs once per panel, since another call would add a second set of rows and
        // buttons.
        shown->Build();
        panel = shown;
    }
    shown->GetSceneObject().SetActive(true);
    shown->ScrollToNewest();
}

void DebugConsole::HidePanel() {
    if (DebugConsolePanel* shown = panel.Get()) shown->GetSceneObject().SetActive(false);
}

bool DebugConsole::IsPanelShown() const {
    const DebugConsolePanel* shown = panel.Get();
    // A panel under an inactive parent counts as hidden.
    return shown != nullptr && shown->GetSceneObject().ActiveInHierarchy();
}

}  // namespace engine::sdk
