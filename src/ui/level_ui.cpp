/*
 * Keeps the level label and the restart button in step with the game's loading events. The start
 * of a load locks the button; the end of it unlocks the button and rewrites the label from the
 * saved level, not from the number the event carries.
 */
#include "ui/level_ui.h"

#include "core/game_c.h"
#include "persistence/save_load_system.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "services/taptic.h"
#include "ui/number_format.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(LevelUI);

void LevelUI::Reflect(engine::FieldVisitor& f) {
    BaseUIBehaviour::Reflect(f);
    f.Field("levelText", levelText);
    f.Field("levelFormat", levelFormat);
    f.Field("restartButton", restartButton);
}

void LevelUI::Init() {
    BaseUIBehaviour::Init();
    if (restartButton) restartButton->onClick.Subscribe(this, &LevelUI::OnRestartButtonClicked);
    // The game has to exist by now: the events are subscribed only here, so without it neither
    // label nor lock follows a load.
    if (GameC* game = GameC::Instance()) {
        game->OnLevelLoaded.Subscribe(this, &LevelUI::OnLevelLoaded);
        game->OnLevelStartLoading.Subscribe(this, &LevelUI::OnLevelStartLoading);
    }
}

void LevelUI::OnLevelLoaded(int levelNumber) {
    if (restartButton) restartButton->SetInteractable(true);
    SetLevel(levelNumber);
}

void LevelUI::OnLevelStartLoading(int /*levelNumber*/) {
    if (restartButton) restartButton->SetInteractable(false);
}

void LevelUI::SetLevel(int /*sceneNumber*/) {
    SaveLoadData* data = SLS::Data();
    // Without save data the label keeps the text it had.
    if (!levelText || data == nullptr) return;
    // A stored level of 12 gives "Level 12" with the default format.
    levelText->SetText(NumberFormat::Composite(levelFormat, {std::to_string(data->Game.Level.Value())}));
}

void LevelUI::OnRestartButtonClicked() {
    if (GameC* game = GameC::Instance()) game->RestartLevel();
    Taptic::Selection();
}

}  // namespace Quenfel::UI
