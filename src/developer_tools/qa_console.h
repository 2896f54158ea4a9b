// The testers' console: jump to a typed level, add or clear coins, win or lose the level at once, show the
// frame-rate counter, hide the game's menu, and the build and scene information lines.
#pragma once

#include <optional>
#include <string>

#include "developer_tools/base_developer_tool.h"
#include "platform/object/scene_object.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace Quenfel::DeveloperUtilities {

class QAConsole : public BaseDeveloperTool {
public:
    void Reflect(engine::FieldVisitor& f) override;
    // The base toggle; opening also refreshes the information lines.
    void TogglePanel() override;

    void LoadLevel();
    void AddCoins();
    void ClearCoins();
    void ToggleFPSCounter();
    void WinLevel();
    void LoseLevel();
    void ToggleMenuUI();
    void ShowInformation();

    // A whole decimal integer with an optional sign (surrounding spaces allowed); nothing for anything else,
    // including numbers outside int.
    static std::optional<int> ParseLevel(const std::string& text);

    engine::Ref<engine::InputField> levelInputField;
    engine::Ref<engine::Button> loadLevelButton;
    engine::Ref<engine::Text> levelNameText;
    engine::Ref<engine::Text> levelNumberText;
    engine::Ref<engine::Text> buildVersionText;
    engine::Ref<engine::Button> addCoinsButton;
    engine::Ref<engine::Button> removeCoinsButton;
    int coinAmount = 0;
    engine::Ref<engine::Button> showFPSButton;
    engine::Ref<engine::SceneObject> FPSCounter;
    engine::Ref<engine::Button> winLevelButton;
    engine::Ref<engine::Button> loseLevelButton;
    engine::Ref<engine::Button> toggleMenuUIButton;
    engine::Ref<engine::Text> toggleMenuUIText;

protected:
    void InitInternal() override;
};

}  // namespace Quenfel::DeveloperUtilities
