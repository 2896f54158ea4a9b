/*
 * Connects the console's buttons to the running game and its saved data. InitInternal subscribes a
 * handler for each button that is set. The handlers change the level or the coins through the save
 * data, and reach the game and the menu through their singletons, doing nothing when the object
 * they need is absent. Opening the panel also refreshes the scene and version lines, which are not
 * updated while it stays open.
 */
#include "developer_tools/qa_console.h"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>
#include <limits>

#include "core/game_c.h"
#include "core/menu_ui.h"
#include "persistence/save_load_system.h"
#include "platform/engine.h"
#include "platform/object/application.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene.h"
#include "platform/scene/scene_manager.h"

namespace Quenfel::DeveloperUtilities {

TG_REGISTER_COMPONENT(QAConsole);

void QAConsole::Reflect(engine::FieldVisitor& f) {
    BaseDeveloperTool::Reflect(f);
    f.Field("levelInputField", levelInputField);
    f.Field("loadLevelButton", loadLevelButton);
    f.Field("levelNameText", levelNameText);
    f.Field("levelNumberText", levelNumberText);
    f.Field("buildVersionText", buildVersionText);
    f.Field("addCoinsButton", addCoinsButton);
    f.Field("removeCoinsButton", removeCoinsButton);
    f.Field("coinAmount", coinAmount);
    f.Field("showFPSButton", showFPSButton);
    f.Field("FPSCounter", FPSCounter);
    f.Field("winLevelButton", winLevelButton);
    f.Field("loseLevelButton", loseLevelButton);
    f.Field("toggleMenuUIButton", toggleMenuUIButton);
    f.Field("toggleMenuUIText", toggleMenuUIText);
}

void QAConsole::InitInternal() {
    // Buttons not assigned in the scene are skipped, so a console with fewer controls still works.
    auto bind = [this](engine::Ref<engine::Button>& button, void (QAConsole::*action)()) {
        if (button) button->onClick.Subscribe(this, action);
    };
    bind(loadLevelButton, &QAConsole::LoadLevel);
    bind(addCoinsButton, &QAConsole::AddCoins);
    bind(removeCoinsButton, &QAConsole::ClearCoins);
    bind(showFPSButton, &QAConsole::ToggleFPSCounter);
    bind(winLevelButton, &QAConsole::WinLevel);
    bind(loseLevelButton, &QAConsole::LoseLevel);
    bind(toggleMenuUIButton, &QAConsole::ToggleMenuUI);
}

void QAConsole::TogglePanel() {
    BaseDeveloperTool::TogglePanel();
    // Read after the base call, which has by then flipped the flag: true here means the panel has
    // just opened.
    if (isOpened) ShowInformation();
}

// Trims spaces and tabs at both ends, then requires the rest to be one number. For " +12 " begin
// moves from the plus to the 1, end rests on the 2, and "12" gives 12.
std::optional<int> QAConsole::ParseLevel(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over by hand.
    if (text[begin] == '+') ++begin;
    // A lone "+" has nothing left after the step, and begin is now past end.
    if (begin > end) return std::nullopt;
    int value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    auto [stop, error] = std::from_chars(first, last, value);
    // Stopping before the end means trailing characters: "12a" parses 12 but stops at the a, so it
    // is refused. Values outside int come back as an error.
    if (error != std::errc() || stop != last) return std::nullopt;
    return value;
}

void QAConsole::LoadLevel() {
    if (!levelInputField) return;
    const std::optional<int> level = ParseLevel(levelInputField->GetText());
    // Text that is not a number leaves the panel open and the saved level untouched.
    if (!level) return;
    isOpened = false;
    if (content) content->GetSceneObject().SetActive(false);
    // LoadLevel takes no argument, so the chosen level is stored before it is called.
    if (SaveLoadData* data = SLS::Data()) data->Game.Level.SetValue(*level);
    if (GameC* game = GameC::Instance()) game->LoadLevel();
}

void QAConsole::AddCoins() {
    SaveLoadData* data = SLS::Data();
    if (data == nullptr) return;
    // Added in 64 bits, because an int sum could overflow before the clamp sees it: 2147483600 +
    // 100 is held at 2147483647. A negative coinAmount lowers the total.
    const long long sum = static_cast<long long>(data->Game.Coins.Value()) + coinAmount;
    // Like every other coin raise, the total stops at the int limits instead of wrapping.
    const long long limited =
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    data->Game.Coins.SetValue(static_cast<int>(limited));
}

void QAConsole::ClearCoins() {
    if (SaveLoadData* data = SLS::Data()) data->Game.Coins.SetValue(0);
}

void QAConsole::ToggleFPSCounter() {
    if (engine::SceneObject* counter = FPSCounter.Get()) counter->SetActive(!counter->ActiveSelf());
}

void QAConsole::WinLevel() {
    if (GameC* game = GameC::Instance()) game->LevelEnd(true);
}

void QAConsole::LoseLevel() {
    if (GameC* game = GameC::Instance()) game->LevelEnd(false);
}

void QAConsole::ToggleMenuUI() {
    MenuUI* menu = MenuUI::Instance();
    engine::SceneObject* holder = menu != nullptr ? menu->UIHolder() : nullptr;
    if (holder == nullptr) return;
    // Read once before the switch, since both the caption and the new state depend on it. The
    // caption names what the next click will do: hiding the menu sets "Show UI".
    const bool shown = holder->ActiveSelf();
    if (toggleMenuUIText) toggleMenuUIText->SetText(shown ? "Show UI" : "Hide UI");
    holder->SetActive(!shown);
}

void QAConsole::ShowInformation() {
    engine::SceneManager& scenes = engine::Engine::Current().Scenes();
    // The scene at index 1 is taken as the level, so at least two must be loaded. Otherwise the
    // name and number lines keep their previous text, while the version is still written.
    if (scenes.LoadedSceneCount() > 1) {
        const engine::Scene* level = scenes.GetSceneAt(1);
        if (levelNameText) levelNameText->SetText(fmt::format("SCENE NAME: {0}", level->Name()));
        if (levelNumberText)
            levelNumberText->SetText(fmt::format("SCENE NUMBER IN BUILD: {0}", level->BuildIndex()));
    }
    if (buildVersionText)
        buildVersionText->SetText(fmt::format("BUILD VERSION: {0}", engine::Application::Version()));
}

}  // namespace Quenfel::DeveloperUtilities
