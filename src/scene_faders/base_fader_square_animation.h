// What the two square covers share: a grid of squares generated once to fill the screen (rows of
// alternating templates, so two templates make a checkerboard), faded one frame's batch at a time in an
// order each subclass draws anew for every show and hide.
#pragma once

#include <vector>

#include "platform/object/ref.h"
#include "platform/routine/routine.h"
#include "scene_faders/scene_fader_animation.h"

namespace engine {
class CanvasGroup;
class HorizontalLayoutGroup;
class Image;
class Transform;
}  // namespace engine

namespace Quenfel::SceneFaders {

class BaseFaderSquareAnimation : public BaseSceneFaderAnimation {
public:
    void Awake() override;
    void Reflect(engine::FieldVisitor& f) override;

    void Hide(Action callback) override;
    void HideImmediately() override;
    void Show(Action callback) override;
    void ShowImmediately() override;
    // Builds the grid for the current screen size; run once, when the component is created.
    void Generate();

    std::vector<engine::Ref<engine::Image>> horizontalPartTemplates;  // used in turn along a row
    engine::Ref<engine::HorizontalLayoutGroup> verticalPartTemplate;  // one row
    engine::Ref<engine::Transform> partParrent;
    float partsPerIterationCoef = 0;  // squares per frame as a fraction of the rows
    float partCountCoef = 0;          // edge of a square in screen pixels
    engine::Ref<engine::CanvasGroup> loadingText;
    std::vector<engine::Ref<engine::Image>> parts;
    int partsPerIteration = 0;

protected:
    // Puts `parts` into the order in which they fade this time.
    virtual void OrderParts() = 0;

private:
    engine::Routine FadeParts(float target, Action callback);
    void SetAll(float alpha);
};

// Nearest integer, a half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
int RoundHalfToEven(float value);

}  // namespace Quenfel::SceneFaders
