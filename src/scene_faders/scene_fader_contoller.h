// Owns the full-screen cover: shows it when a level transition begins, asks for the level load once it is
// complete, takes it away when the level is loaded, and swallows touches while it is up.
#pragma once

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

    // Which platform reference a desktop build uses; the Android one unless a setting picks iOS.
    static bool useIosFaderOnDesktop;

    engine::Ref<BaseSceneFaderAnimation> iosFader;
    engine::Ref<BaseSceneFaderAnimation> androidFader;

private:
    void GameC_OnLevelStartLoading();
    void GameC_OnLevelLoaded(int levelNumber);
    void SetBlocking(bool blocking);
    bool Ready() const { return fader && canvasGroup; }

    engine::Ref<ISceneFaderAnimation> fader;
    engine::Ref<engine::CanvasGroup> canvasGroup;
};

}  // namespace Quenfel::SceneFaders
