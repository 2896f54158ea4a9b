// Fuzzes the scene and prefab loader with the game's own data around it: the input is written into a copy of
// the assets as scenes/fuzz.json (the main scene of the build) and as prefabs/fuzz.json (so a scene may hold
// itself as a prefab), then checked the way start-up checks it, loaded, copied and ticked.
// Promises checked besides "no crash, no leak, no hang": a scene that passes the start-up check loads, and
// every object it made can be copied.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/engine.h"
#include "platform/object/scene.h"
#include "platform/object/scene_object.h"
#include "platform/scene/instantiate.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/log.h"
#include "services/analytics_helper.h"

namespace {

fuzz::fs::path assets;
// The game's own levels, in play order, from its build.json: a fuzzed main scene finds every level the game
// ships, however many there are.
std::vector<std::string> levels;

std::vector<std::string> ReadLevels() {
    engine::EngineConfig config;
    config.logToStderr = false;
    config.assetsDir = assets.string();
    engine::Engine game(config);
    engine::LoadError err;
    if (!game.Scenes().LoadBuildSettings(assets.string(), err))
        fuzz::Fail("the game's own build.json does not load: " + err.ToString());
    std::vector<std::string> out;
    for (int i = 1; i < game.Scenes().SceneCountInBuildSettings(); ++i)
        out.push_back(game.Scenes().BuildScenePath(i));
    if (out.empty()) fuzz::Fail("the game's own build.json names no level");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::Configure("", false);
    assets = fuzz::ScratchDir("turretgrid-fuzz-assets");
    fuzz::fs::copy(TG_SOURCE_DIR "/assets", assets, fuzz::fs::copy_options::recursive);
    levels = ReadLevels();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(assets / "scenes" / "fuzz.json", text);
    fuzz::WriteFile(assets / "prefabs" / "fuzz.json", text);
    AnalyticsHelper::ResetForNewRun();
    {
        engine::EngineConfig config;
        config.logToStderr = false;
        config.assetsDir = assets.string();
        engine::Engine game(config);
        engine::SceneManager& scenes = game.Scenes();
        // The real levels follow, so a mutated main scene still finds levels to load.
        std::vector<std::string> build{"scenes/fuzz.json"};
        build.insert(build.end(), levels.begin(), levels.end());
        scenes.SetBuildScenes(build);

        engine::LoadError err;
        if (!scenes.CheckScene(0, err)) return 0;
        engine::Scene* scene = scenes.LoadSceneNow(0, false, err);
        if (scene == nullptr) fuzz::Fail("the start-up check passed but the load failed: " + err.ToString());
        for (engine::SceneObject* root : scene->GetRootObjects()) {
            if (root == nullptr || root->IsDestroyed()) continue;
            if (engine::Instantiate(root) == nullptr)
                fuzz::Fail("a loaded object cannot be copied: " + root->GetName());
        }
        game.Run(3);
    }
    engine::Log::ClearRecent();
    return 0;
}
