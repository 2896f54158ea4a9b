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
            engine::Log::Error("Level scene " + std::to_string(number) + " did not load: " + load->error, this);
            // Older requests are void, and the player gets a level that exists (the last good one, else the
            // first), so the game reports a load and the cover lifts; only when that fails too is nothing
            // reported, rather than an empty screen shown as if all were well.
            queuedNumber = 0;
            const int fallback = lastGoodScene > 0 ? lastGoodScene : 1;
            if (number == fallback) co_return;
            number = fallback;
            continue;
        }
        lastGoodScene = number;
        if (activateNewScene) scenes.SetActiveScene(scenes.GetSceneAt(1));
        co_await engine::NextFrame();
        if (queuedNumber == 0) break;
        // A newer request came in meanwhile: load that one in place of this, and report only it.
        number = queuedNumber;
        queuedNumber = 0;
    }
    onLevelLoaded.Raise(currentScene);
}
