// Loaded scenes, the active scene and the scene for objects kept across loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace engine {

class Engine;

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // The scene new objects go to. There is always one: a run-time "Untitled" scene until a scene loads.
    Scene* GetActiveScene() const { return active; }
    void SetActiveScene(Scene* scene);
    // Loaded scenes, in load order.
    std::vector<Scene*> LoadedScenes() const;
    int LoadedSceneCount() const;
    Scene* GetSceneAt(int index) const;
    // A new empty loaded scene made at run time (build index -1).
    Scene* CreateScene(const std::string& name);
    // Objects moved here survive every scene unload.
    Scene* DontDestroyOnLoadScene() { return persistent.get(); }
    void MoveToPersistent(class SceneObject& root);

    void ProcessOperations() {}

private:
    Engine& engine;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
};

}  // namespace engine
