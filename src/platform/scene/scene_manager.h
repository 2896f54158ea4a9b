// Loaded scenes, the active scene, the scene for objects kept across loads, the build list and the asset
// database. Loads and unloads run as operations that finish at the end of a frame (ProcessOperations).
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/event.h"
#include "platform/object/scene.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/load_error.h"

namespace engine {

class Engine;
class SceneObject;

// A load or unload in flight. Never done when the call that made it returns; done at the end of a later
// frame's scene phase. `error` is empty unless it failed (then nothing was loaded or unloaded).
struct SceneOperation {
    bool isDone = false;
    float progress = 0;  // 0 while waiting, 1 when done
    // The scene loaded (nullptr if the load failed) or the scene being unloaded.
    Scene* scene = nullptr;
    std::string error;
    Event<SceneOperation&> completed;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // The scene new objects go to. There is always one: a run-time "Untitled" scene until a scene loads.
    Scene* GetActiveScene() const { return active; }
    // Refused (false) for scenes that are not loaded.
    bool SetActiveScene(Scene* scene);
    // Loaded scenes, in load order (the main scene first); the kept-across-loads scene is not among them.
    std::vector<Scene*> LoadedScenes() const;
    int LoadedSceneCount() const;
    Scene* GetSceneAt(int index) const;
    // The loaded scene of that build index or name, else nullptr.
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    Scene* GetSceneByName(const std::string& name) const;
    // A new empty loaded scene made at run time (build index -1).
    Scene* CreateScene(const std::string& name);
    // Objects moved here survive every scene unload.
    Scene* DontDestroyOnLoadScene() { return persistent.get(); }
    // Top-level objects only; a child is moved with its root.
    void MoveToPersistent(SceneObject& root);
    void DontDestroyOnLoad(SceneObject& root) { MoveToPersistent(root); }

    AssetDatabase& Assets() { return *assets; }
    // Reads `assetsDir`/build.json: {"scenes": ["scenes/main.json", ...]} (index 0 is the main scene).
    bool LoadBuildSettings(const std::string& assetsDir, LoadError& err);
    void SetBuildScenes(std::vector<std::string> paths) { buildScenes = std::move(paths); }
    int SceneCountInBuildSettings() const { return static_cast<int>(buildScenes.size()); }
    // Path under the assets folder, empty when out of range.
    std::string BuildScenePath(int buildIndex) const;

    // Queued; done in the scene step of the next frame (never the frame that asked). Additive keeps
    // the loaded scenes; otherwise every loaded scene is unloaded first and the new one becomes active.
    std::shared_ptr<SceneOperation> LoadSceneAsync(int buildIndex, bool additive = true);
    // The scene's objects are destroyed (their disable and destroy hooks run). The last loaded scene and the
    // kept-across-loads scene cannot be unloaded.
    std::shared_ptr<SceneOperation> UnloadSceneAsync(Scene* scene);
    // Loads at once (start-up, tests): the file is read fresh, objects made, then their creation hooks run.
    // nullptr with `err` set (and logged once) when the file is bad; nothing of it stays then.
    Scene* LoadSceneNow(int buildIndex, bool additive, LoadError& err);
    // Builds the scene and throws it away again, running no hook: start-up checks every build scene this way.
    bool CheckScene(int buildIndex, LoadError& err);

    // The scene phase of the frame: runs the operations asked for before this frame began.
    void ProcessOperations();

private:
    // `checkOnly`: the scene is thrown away after the build (see BuildOptions::checkOnly).
    Scene* BuildScene(int buildIndex, LoadError& err, std::vector<SceneObject*>& roots,
                      bool checkOnly = false);
    void DestroyObjectsOf(Scene& scene);
    void FinishUnload(Scene& scene);
    void AdoptPlaceholder(Scene& loaded);
    void RunLoad(SceneOperation& op, int buildIndex, bool additive);
    void RunUnload(SceneOperation& op);

    struct Pending {
        std::shared_ptr<SceneOperation> op;
        int buildIndex;
        bool additive;
        bool unload;
        int askedInFrame;
    };

    Engine& engine;
    std::unique_ptr<AssetDatabase> assets;
    std::vector<std::unique_ptr<Scene>> scenes;  // kept for the whole run so that a Scene* never dangles
    std::vector<Scene*> loadOrder;
    std::unique_ptr<Scene> persistent;
    Scene* placeholder = nullptr;
    Scene* active = nullptr;
    std::vector<std::string> buildScenes;
    std::deque<Pending> pending;
};

// Start-up for the app: reads `assetsDir`/build.json, checks every build scene (files, component types,
// fields, references, assets) and loads the main scene (index 0). False with one message naming file, object
// and field; the runner exits with code 2 then. Needs a current Engine.
bool LoadBuild(const std::string& assetsDir, std::string& error);

}  // namespace engine
