#include "core/scene_levels_provider.h"

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/log.h"

TG_REGISTER_COMPONENT(SceneLevelsProvider);

void SceneLevelsProvider::Reflect(engine::FieldVisitor& f) {
    f.Field("activateNewScene", activateNewScene);
    f.Field("currentScene", currentScene);
}

int SceneLevelsProvider::LevelsCount() const {
    return engine::Engine::Current().Scenes().SceneCountInBuildSettings() - 1;
}

void SceneLevelsProvider::LoadLevel(int number) {
    if (loading.IsRunning()) {
        queuedNumber = number;
        return;
    }
    loading = engine::StartRoutine(*this, LoadLevelRoutine(number));
}

engine::Routine SceneLevelsProvider::LoadLevelRoutine(int number) {
    engine::SceneManager& scenes = engine::Engine::Current().Scenes();
    for (;;) {
        while (scenes.LoadedSceneCount() > 1) {
            auto unload = scenes.UnloadSceneAsync(scenes.GetSceneAt(1));
            while (!unload->isDone) co_await engine::NextFrame();
            if (!unload->error.empty()) break;
        }
        currentScene = number;
        auto load = scenes.LoadSceneAsync(number, true);
        while (!load->isDone) co_await engine::NextFrame();
        if (!load->error.empty()) {
            // Reporting a level that is not there would uncover an empty screen as if all were well.
            engine::Log::Error("Level scene " + std::to_string(number) + " did not load: " + load->error, this);
            co_return;
        }
        if (activateNewScene) scenes.SetActiveScene(scenes.GetSceneAt(1));
        co_await engine::NextFrame();
        if (queuedNumber == 0) break;
        // A newer request came in meanwhile: load that one in place of this, and report only it.
        number = queuedNumber;
        queuedNumber = 0;
    }
    onLevelLoaded.Raise(currentScene);
}
