// The row of level markers for the current group of levels: finished ones marked, the current one pulsing,
// the rest dimmed. Shown from each level load until the level starts.
#pragma once

#include <vector>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "ui/level_in_progress_bar_ui.h"

namespace Quenfel::UI {

class LevelsProgressUI : public engine::Behaviour {
public:
    void Reflect(engine::FieldVisitor& f) override;
    // Builds the row, then follows the level events.
    void Start() override;

    void Refresh();
    void Show() { GetSceneObject().SetActive(true); }
    void Hide() { GetSceneObject().SetActive(false); }
    // The row's width: the common markers' widths and the last one's.
    float RowWidth() const;

    engine::Ref<LevelInProgressBarUI> commonLevelTemplate;
    engine::Ref<LevelInProgressBarUI> lastLevelTemplate;
    int levelsCount = 7;
    // Markers the row may hold; each is a copy made at start, and more would not fit on any screen.
    static constexpr int kMaxLevelsCount = 100;
    std::vector<engine::Ref<LevelInProgressBarUI>> levels;

private:
    void CreateLevels();
    void Refresh(int sceneId);
    LevelInProgressBarUI* AddMarker(LevelInProgressBarUI* markerTemplate, float x);
};

}  // namespace Quenfel::UI
