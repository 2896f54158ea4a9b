#include "platform/scene/scene_manager.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/object/time.h"
#include "platform/object/world.h"
#include "platform/scene/build_check_stamp.h"
#include "platform/scene/scene_loader.h"
#include "platform/storage/log.h"

namespace engine {

SceneManager::SceneManager(Engine& e)
    : engine(e),
      assets(std::make_unique<AssetDatabase>(e.Config().assetsDir)),
      persistent(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    placeholder = CreateScene("Untitled");
    active = placeholder;
}

SceneManager::~SceneManager() = default;

bool SceneManager::SetActiveScene(Scene* scene) {
    if (scene == nullptr || !scene->IsLoaded() || scene == persistent.get() || scene->IsHidden())
        return false;
    active = scene;
    return true;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (Scene* s : loadOrder) {
        if (s->IsLoaded()) out.push_back(s);
    }
    return out;
}

int SceneManager::LoadedSceneCount() const {
    return static_cast<int>(LoadedScenes().size());
}

Scene* SceneManager::GetSceneAt(int index) const {
    auto loaded = LoadedScenes();
    if (index < 0 || index >= static_cast<int>(loaded.size())) return nullptr;
    return loaded[static_cast<size_t>(index)];
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
    for (Scene* s : LoadedScenes()) {
        if (s->BuildIndex() == buildIndex) return s;
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (Scene* s : LoadedScenes()) {
        if (s->Name() == name) return s;
    }
    return nullptr;
}

Scene* SceneManager::CreateScene(const std::string& name) {
    scenes.push_back(std::make_unique<Scene>(name, -1));
    loadOrder.push_back(scenes.back().get());
    return scenes.back().get();
}

void SceneManager::MoveToPersistent(SceneObject& root) {
    if (root.GetTransform().Parent() != nullptr || !IsAlive(&root)) return;
    root.SetSceneInTree(persistent.get());
}

bool SceneManager::LoadBuildSettings(const std::string& assetsDir, LoadError& err) {
    assets->SetRootDir(assetsDir);
    Json doc;
    const std::string file = "build.json";
    if (!SceneLoader::ReadJsonFile((std::filesystem::path(assetsDir) / file).string(), file, doc, err))
        return false;
    auto list = doc.is_object() ? doc.find("scenes") : doc.end();
    if (list == doc.end() || !list->is_array() || list->empty()) {
        err = {file, "", "scenes", "expected a non-empty list of scene paths"};
        return false;
    }
    std::vector<std::string> paths;
    for (size_t i = 0; i < list->size(); ++i) {
        if (!(*list)[i].is_string()) {
            err = {file, "", fmt::format("scenes[{}]", i), "expected a scene path"};
            return false;
        }
        // The same rule as every other path in the data: inside the assets folder.
        std::string path;
        LoadError bad;
        if (!AssetDatabase::Normalize((*list)[i].get<std::string>(), path, bad)) {
            err = {file, "", fmt::format("scenes[{}]", i), bad.message};
            return false;
        }
        paths.push_back(std::move(path));
    }
    buildScenes = std::move(paths);
    return true;
}

std::string SceneManager::BuildScenePath(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) return "";
    return buildScenes[static_cast<size_t>(buildIndex)];
}

// Inside the caller's deferred batch: the scene's objects exist, no hook has run.
Scene* SceneManager::BuildScene(int buildIndex, LoadError& err, std::vector<SceneObject*>& roots,
                                bool checkOnly) {
    const std::string path = BuildScenePath(buildIndex);
    if (path.empty()) {
        err = {"build.json", "", "",
               fmt::format("no scene at build index {} (the build has {})", buildIndex,
                           SceneCountInBuildSettings())};
        return nullptr;
    }
    Json doc;
    if (!assets->ReadJson(path, doc, err)) return nullptr;
    std::string name = std::filesystem::path(path).stem().string();
    if (doc.is_object() && doc.contains("name")) {
        if (!doc["name"].is_string()) {
            err = {path, "", "name", "expected a string"};
            return nullptr;
        }
        name = doc["name"].get<std::string>();
    }
    auto scene = std::make_unique<Scene>(name, buildIndex);
    scene->SetPath(path);
    scene->SetLoaded(false);
    const BuildOptions options{.scene = scene.get(), .checkOnly = checkOnly};
    const bool built = SceneLoader::Build(doc, path, options, roots, err);
    assets->DoneWith(doc);
    if (!built) return nullptr;
    scenes.push_back(std::move(scene));
    return scenes.back().get();
}

Scene* SceneManager::LoadSceneNow(int buildIndex, bool additive, LoadError& err) {
    World& world = engine.GetWorld();
    world.BeginDeferred();
    std::vector<SceneObject*> roots;
    Scene* scene = BuildScene(buildIndex, err, roots);
    if (scene == nullptr) {
        world.EndDeferred();
        Log::Error(err.ToString());
        return nullptr;
    }
    if (!additive) {
        for (Scene* s : LoadedScenes()) {
            if (s == placeholder) continue;  // what was made before the first load moves into this scene
            DestroyObjectsOf(*s);
            FinishUnload(*s);
        }
    }
    scene->SetLoaded(true);
    loadOrder.push_back(scene);
    AdoptPlaceholder(*scene);
    if (!additive || active == nullptr || !active->IsLoaded()) active = scene;
    SceneLoader::Validate(roots);
    world.EndDeferred();  // creation and enable hooks, now that everything exists
    return scene;
}

bool SceneManager::CheckScene(int buildIndex, LoadError& err) {
    World& world = engine.GetWorld();
    world.BeginDeferred();
    std::vector<SceneObject*> roots;
    Scene* scene = BuildScene(buildIndex, err, roots, true);
    for (SceneObject* r : roots)
        world.Destroy(r);  // nothing is awake: no hook runs
    world.EndDeferred();
    return scene != nullptr;
}

// The run-time placeholder leaves the list once a real scene is there; anything made in it moves along.
void SceneManager::AdoptPlaceholder(Scene& loaded) {
    if (placeholder == nullptr || !placeholder->IsLoaded()) return;
    for (SceneObject* o : placeholder->GetRootObjects())
        o->SetSceneInTree(&loaded);
    placeholder->SetLoaded(false);
    if (active == placeholder) active = &loaded;
    placeholder = nullptr;
}

void SceneManager::DestroyObjectsOf(Scene& scene) {
    World& world = engine.GetWorld();
    for (SceneObject* o : scene.GetRootObjects())
        world.Destroy(o);
}

void SceneManager::FinishUnload(Scene& scene) {
    scene.SetLoaded(false);
    loadOrder.erase(std::remove(loadOrder.begin(), loadOrder.end(), &scene), loadOrder.end());
    if (active == &scene) {
        auto loaded = LoadedScenes();
        active = loaded.empty() ? nullptr : loaded.front();
    }
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(int buildIndex, bool additive) {
    auto op = std::make_shared<SceneOperation>();
    pending.push_back({op, buildIndex, additive, false, engine.GetTime().frameCount});
    // The load runs in a later frame: read ahead meanwhile, the scene's file and what it names.
    if (const std::string path = BuildScenePath(buildIndex); !path.empty())
        assets->PrefetchFirst({path}, true);
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto op = std::make_shared<SceneOperation>();
    op->scene = scene;
    pending.push_back({op, -1, false, true, engine.GetTime().frameCount});
    return op;
}

void SceneManager::RunLoad(SceneOperation& op, int buildIndex, bool additive) {
    LoadError err;
    op.scene = LoadSceneNow(buildIndex, additive, err);
    if (op.scene == nullptr) op.error = err.ToString();
}

void SceneManager::RunUnload(SceneOperation& op) {
    Scene* s = op.scene;
    if (s == nullptr || !s->IsLoaded() || s == persistent.get() || s->IsHidden()) {
        op.error = "UnloadSceneAsync: the scene is not loaded";
    } else if (LoadedSceneCount() <= 1) {
        op.error = fmt::format("UnloadSceneAsync: '{}' is the last loaded scene", s->Name());
    }
    if (!op.error.empty()) {
        Log::Error(op.error);
        return;
    }
    // Flag first: hooks that run while the objects go see the scene as leaving (no new loads into it).
    FinishUnload(*s);
    DestroyObjectsOf(*s);
}

void SceneManager::ProcessOperations() {
    // Only what was asked for before this frame: an operation never finishes in the frame that asked for it,
    // and those queued by hooks that run here wait for the next frame.
    const int frame = engine.GetTime().frameCount;
    if (pending.empty() || pending.front().askedInFrame >= frame) return;  // the usual frame: nothing due
    std::deque<Pending> batch;
    while (!pending.empty() && pending.front().askedInFrame < frame) {
        batch.push_back(std::move(pending.front()));
        pending.pop_front();
    }
    for (Pending& p : batch) {
        if (p.unload)
            RunUnload(*p.op);
        else
            RunLoad(*p.op, p.buildIndex, p.additive);
        p.op->isDone = true;
        p.op->progress = 1;
        p.op->completed.Raise(*p.op);
    }
}

// The scenes this start builds, in the order it builds them.
static std::vector<std::string> ScenesBuilt(const SceneManager& sm, bool checked) {
    std::vector<std::string> paths;
    for (int i = 1; !checked && i < sm.SceneCountInBuildSettings(); ++i)
        paths.push_back(sm.BuildScenePath(i));
    paths.push_back(sm.BuildScenePath(0));
    return paths;
}

bool LoadBuild(const std::string& assetsDir, std::string& error) {
    SceneManager& sm = Engine::Current().Scenes();
    LoadError err;
    bool ok = sm.LoadBuildSettings(assetsDir, err);
    // Worker threads read the data while this thread checks and builds.
    if (ok) sm.Assets().StartPrefetch();
    // Building and throwing away every level scene is half of start-up: once they passed with this very data
    // and executable, the stamp in the save folder says so and later starts skip them.
    const std::string saveDir = Engine::Current().Config().saveDir;
    // Without a save folder (most unit tests) there is nowhere to keep a stamp, so the data is not walked.
    const std::string stamp = ok && !saveDir.empty() ? BuildCheckStamp::KeyOf(assetsDir) : std::string();
    const bool checked = BuildCheckStamp::Matches(saveDir, stamp);
    if (ok) sm.Assets().PrefetchFirst(ScenesBuilt(sm, checked));
    // The main scene is checked by loading it for real, last, so that nothing is awake when another fails.
    for (int i = 1; ok && !checked && i < sm.SceneCountInBuildSettings(); ++i)
        ok = sm.CheckScene(i, err);
    if (ok) ok = sm.LoadSceneNow(0, false, err) != nullptr;
    if (ok && !checked) BuildCheckStamp::Write(saveDir, stamp);
    if (ok) return true;
    error = err.ToString();
    Log::Error(error);
    return false;
}

}  // namespace engine
