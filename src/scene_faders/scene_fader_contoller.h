// Owns the full-screen cover: shows it when a level transition begins, asks for the level load once it is
// complete, takes it away when the level is loaded, and swallows touches while it is up.
#pragma once

#include <string>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "scene_faders/scene_fader_animation.h"

namespace engine {
class CanvasGroup;
}

namespace Quenfel::SceneFaders {

class SceneFaderContoller : public engine::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void Reflect(engine::FieldVisitor& f) override;

    void Show();
    void Hide();
    void ShowImmediately();
    void HideImmediately();

    // Which look a desktop build uses: "android" or "ios" take that platform's reference; any other name
    // takes the look of that name among the controller's children (falling back, with an error line, to the
    // Android one when there is none).
    static std::string desktopFader;

    engine::Ref<BaseSceneFaderAnimation> iosFader;
    engine::Ref<BaseSceneFaderAnimation> androidFader;

private:
    void GameC_OnLevelStartLoading();
    void GameC_OnLevelLoaded(int levelNumber);
    void SetBlocking(bool blocking);
    bool Ready() const { return fader && canvasGroup; }
    BaseSceneFaderAnimation* ChooseDesktopFader() const;

    engine::Ref<ISceneFaderAnimation> fader;
    engine::Ref<engine::CanvasGroup> canvasGroup;
};

}  // namespace Quenfel::SceneFaders
