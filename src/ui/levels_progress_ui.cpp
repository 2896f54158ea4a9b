/*
 * Builds a row of markers once, then restyles it on each level load from the saved level's place
 * within a group of levelsCount. Start makes the copies before it subscribes, so a load event
 * finds the row complete. A load also shows the row, and the start of the level hides it.
 */
#include "ui/levels_progress_ui.h"

#include "core/game_c.h"
#include "persistence/save_load_system.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/scene/instantiate.h"
#include "platform/ui/rect_transform.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(LevelsProgressUI);

namespace {
// Counts as 0 when the marker is missing or its transform is not a RectTransform.
float WidthOf(const LevelInProgressBarUI* marker) {
    if (marker == nullptr) return 0;
    const auto* rect = dynamic_cast<const engine::RectTransform*>(&marker->GetTransform());
    return rect != nullptr ? rect->Rect().width : 0;
}
}  // namespace

void LevelsProgressUI::Reflect(engine::FieldVisitor& f) {
    f.Field("commonLevelTemplate", commonLevelTemplate);
    f.Field("lastLevelTemplate", lastLevelTemplate);
    f.Field("levelsCount", levelsCount, 0, kMaxLevelsCount);
}

void LevelsProgressUI::Start() {
    CreateLevels();
    if (GameC* game = GameC::Instance()) {
        // The cast picks the overload that takes the event's number; it drops the number and calls
        // the plain Refresh.
        game->OnLevelLoaded.Subscribe(this, static_cast<void (LevelsProgressUI::*)(int)>(&LevelsProgressUI::Refresh));
        game->OnLevelStarted.Subscribe(this, &LevelsProgressUI::Hide);
    }
}

float LevelsProgressUI::RowWidth() const {
    if (levelsCount < 1) return 0;
    return WidthOf(commonLevelTemplate.Get()) * static_cast<float>(levelsCount - 1) +
           WidthOf(lastLevelTemplate.Get());
}

void LevelsProgressUI::CreateLevels() {
    // A row of no slots has nothing to lay out (and no slot width to divide by).
    if (levelsCount < 1) return;
    const float width = RowWidth();
    // Slots are equal even when the last marker is wider. With 5 levels, common markers 40 wide
    // and a last one of 60, the row is 220 and a slot 44: the centres lie at -88, -44, 0 and 44,
    // and the last at 88.
    const float slot = width / static_cast<float>(levelsCount);
    for (int i = 0; i < levelsCount - 1; ++i) {
        AddMarker(commonLevelTemplate.Get(), slot / 2 + slot * static_cast<float>(i) - width / 2);
    }
    AddMarker(lastLevelTemplate.Get(), width / 2 - slot / 2);
    Refresh();
}

LevelInProgressBarUI* LevelsProgressUI::AddMarker(LevelInProgressBarUI* markerTemplate, float x) {
    LevelInProgressBarUI* marker = engine::Instantiate(markerTemplate, &GetTransform());
    if (marker == nullptr) return nullptr;
    // Switched on explicitly, so a template kept inactive in the scene still gives visible copies.
    marker->GetSceneObject().SetActive(true);
    marker->GetTransform().SetLocalPosition({x, 0, 0});
    levels.emplace_back(marker);
    return marker;
}

void LevelsProgressUI::Refresh(int /*sceneId*/) { Refresh(); }

void LevelsProgressUI::Refresh() {
    SaveLoadData* data = SLS::Data();
    if (data != nullptr && levelsCount > 0) {
        // Levels count from 1; a level of 0 or below (set by hand) still lands on a slot.
        // Wide, so that the lowest int less one does not overflow.
        const long long wide = (static_cast<long long>(data->Game.Level.Value()) - 1) % levelsCount;
        // The remainder takes the sign of the level, so a negative one is moved up by a whole
        // group. With 7 markers, level 9 gives index 1: the first marker is completed and the
        // second active. Level 0 gives -1, which becomes 6, the last marker.
        const int current = static_cast<int>(wide < 0 ? wide + levelsCount : wide);
        for (size_t i = 0; i < levels.size(); ++i) {
            LevelInProgressBarUI* marker = levels[i].Get();
            if (marker == nullptr) continue;
            const int index = static_cast<int>(i);
            if (index < current) marker->SetCompleted();
            else if (index == current) marker->SetActive();
            else marker->SetInactive();
        }
    }
    // Runs without save data too; the row then appears with the looks its markers already had.
    Show();
}

}  // namespace Quenfel::UI
