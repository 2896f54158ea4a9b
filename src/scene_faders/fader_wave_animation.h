// The cover as horizontal bands that fill in, or empty, together, each from the side opposite its
// neighbour's; the bands are generated once, when the component is created.
#pragma once

#include <vector>

#include "platform/object/ref.h"
#include "platform/routine/routine.h"
#include "scene_faders/scene_fader_animation.h"

namespace engine {
class CanvasGroup;
class Image;
class VerticalLayoutGroup;
}  // namespace engine

namespace Quenfel::SceneFaders {

class FaderWaveAnimation : public BaseSceneFaderAnimation {
public:
    void Awake() override;
    void Reflect(engine::FieldVisitor& f) override;

    void Hide(Action callback) override;
    void HideImmediately() override;
    void Show(Action callback) override;
    void ShowImmediately() override;
    void Generate();

    std::vector<engine::Ref<engine::Image>> waveTemplates;  // used in turn
    engine::Ref<engine::VerticalLayoutGroup> waveParrent;
    float animationTime = 0;  // seconds of the fill and of the label's fade
    float waveCount = 0;      // bands; a fraction is rounded up
    engine::Ref<engine::CanvasGroup> loadingText;
    std::vector<engine::Ref<engine::Image>> parts;

private:
    engine::Routine Fill(float target, Action callback);
    void SetAll(float amount);
};

}  // namespace Quenfel::SceneFaders
