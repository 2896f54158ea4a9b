// The level label with its restart button: shows the player's running level count and locks the restart
// while a level loads.
#pragma once

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "ui/base_ui_behaviour.h"

namespace Quenfel::UI {

class LevelUI : public BaseUIBehaviour {
public:
    void Reflect(engine::FieldVisitor& f) override;

    // Shows the stored level whatever number it is given (the looped scene number repeats).
    void SetLevel(int sceneNumber);

    engine::Ref<engine::Text> levelText;
    std::string levelFormat = "Level {0}";
    engine::Ref<engine::Button> restartButton;

protected:
    void Init() override;

private:
    void OnLevelLoaded(int levelNumber);
    void OnLevelStartLoading(int levelNumber);
    void OnRestartButtonClicked();
};

}  // namespace Quenfel::UI
