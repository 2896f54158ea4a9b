// General widgets of the screen framework: a fill bar with a percentage text, and a row of stage markers.
#pragma once

#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Quenfel::UI {

class ProgressBar : public engine::Behaviour {
public:
    void Reflect(engine::FieldVisitor& f) override;

    // `progress` 0..1; the text shows progress × 100 in its shortest form ("50 %").
    void SetProgress(float progress);
    // The fill goes to current / count (empty for a count of 0 or less); {0} is current, {1} count.
    void SetProgress(int current, int count);
    void ResetProgress() { SetProgress(0.0f); }

    engine::Ref<engine::Image> bar;
    engine::Ref<engine::Text> text;
    std::string format = "{0} %";
    float fillDuration = 0.25f;

private:
    void FillTo(float amount);
};

class StageProgress : public engine::Behaviour {
public:
    struct Stage {
        engine::Ref<engine::Image> image;
        engine::Ref<engine::Sprite> inactiveSprite;
        engine::Ref<engine::Sprite> inProgressSprite;
        engine::Ref<engine::Sprite> doneSprite;
        void Reflect(engine::FieldVisitor& f);
    };

    void Reflect(engine::FieldVisitor& f) override;
    void ResetStages();
    // `stage` counts the finished stages from 1; a stage outside the list changes nothing.
    void EndStage(int stage);

    std::vector<Stage> stages;

private:
    void ShowSprite(int index, engine::Ref<engine::Sprite> Stage::*which);
};

}  // namespace Quenfel::UI
