// The cover as cloud pieces that slide in from both sides over a fading background; each piece takes its
// own random travel time, and the whole show or hide lasts the longest one.
#pragma once

#include <vector>

#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/routine/routine.h"
#include "scene_faders/scene_fader_animation.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

namespace Quenfel::SceneFaders {

class FaderCloudAnimation : public BaseSceneFaderAnimation {
public:
    // A piece and its covering anchored x, as laid out in the scene.
    struct CloudStartPos {
        engine::Ref<engine::Image> cloud;
        float startPosX = 0;
    };

    void Awake() override;
    void Reflect(engine::FieldVisitor& f) override;

    void Hide(Action callback) override;
    void HideImmediately() override;
    void Show(Action callback) override;
    void ShowImmediately() override;

    // x the shortest, y the longest travel of a piece (seconds); y is also the length of the whole change.
    engine::Vector2 minMaxMoveTime{0, 0};
    std::vector<engine::Ref<engine::Image>> leftParts;
    std::vector<engine::Ref<engine::Image>> rightParts;
    engine::Ref<engine::Image> bgImage;
    engine::Ref<engine::CanvasGroup> loadingText;
    std::vector<CloudStartPos> startLeftPartPos;
    std::vector<CloudStartPos> startRightPartPos;

private:
    engine::Routine Animate(bool show, Action callback);
    // Everything at its covered (true) or clear (false) state at once.
    void Place(bool covered);
    void KillTweens();
};

}  // namespace Quenfel::SceneFaders
