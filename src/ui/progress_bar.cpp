/*
 * Drives two widgets: a bar whose fill moves over fillDuration while its text changes at once, and
 * a row of stage images that swap sprites. Stage changes go through ShowSprite, which ignores an
 * index outside the list, so its callers need no checks of their own.
 */
#include "ui/progress_bar.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/tween/tween_ui.h"
#include "ui/number_format.h"

namespace Quenfel::UI {

TG_REGISTER_COMPONENT(ProgressBar);
TG_REGISTER_COMPONENT(StageProgress);

void ProgressBar::Reflect(engine::FieldVisitor& f) {
    f.Field("bar", bar);
    f.Field("text", text);
    f.Field("format", format);
    f.Field("fillDuration", fillDuration);
}

void ProgressBar::FillTo(float amount) {
    if (bar) engine::TweenUI::FillAmount(*bar, amount, fillDuration);
}

void ProgressBar::SetProgress(float progress) {
    FillTo(progress);
    if (text) text->SetText(NumberFormat::Composite(format, {NumberFormat::Shortest(progress * 100)}));
}

void ProgressBar::SetProgress(int current, int count) {
    // Divided as floats, so 3 of 4 fills 0.75 where whole numbers would give 0. The test also
    // keeps a count of 0 out of the division.
    FillTo(count > 0 ? static_cast<float>(current) / static_cast<float>(count) : 0.0f);
    if (text) text->SetText(NumberFormat::Composite(format, {std::to_string(current), std::to_string(count)}));
}

void StageProgress::Stage::Reflect(engine::FieldVisitor& f) {
    f.Field("image", image);
    f.Field("inactiveSprite", inactiveSprite);
    f.Field("inProgressSprite", inProgressSprite);
    f.Field("doneSprite", doneSprite);
}

void StageProgress::Reflect(engine::FieldVisitor& f) { f.Field("stages", stages); }

// The member pointer chooses which of the stage's sprites to show, so one range check serves all
// three looks.
void StageProgress::ShowSprite(int index, engine::Ref<engine::Sprite> Stage::*which) {
    if (index < 0 || index >= static_cast<int>(stages.size())) return;
    Stage& stage = stages[static_cast<size_t>(index)];
    if (stage.image) stage.image->SetSprite((stage.*which).Get());
}

void StageProgress::ResetStages() {
    for (int i = 0; i < static_cast<int>(stages.size()); ++i) ShowSprite(i, &Stage::inactiveSprite);
    // Comes after the loop, which has just set the first stage inactive too.
    ShowSprite(0, &Stage::inProgressSprite);
}

void StageProgress::EndStage(int stage) {
    // EndStage(2) marks index 1 done and index 2 in progress. For the last stage the second call
    // falls outside the list, so no stage is left in progress.
    ShowSprite(stage - 1, &Stage::doneSprite);
    ShowSprite(stage, &Stage::inProgressSprite);
}

}  // namespace Quenfel::UI
