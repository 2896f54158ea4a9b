/*
 * Owns the scenes in creation order and tracks the active one. The persistent scene is held
 * outside that list, so listing and indexing never return it.
 */
#include "platform/scene_manager.h"

#include "platform/engine.h"
#include "platform/scene_object.h"

namespace engine {

SceneManager::SceneManager(Engine& e) : engine(e), persistent(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    active = CreateScene("Untitled");
}

SceneManager::~SceneManager() = default;

void SceneManager::SetActiveScene(Scene* scene) {
    // A null or unloaded scene is ignored and the current one stays active.
    if (scene != nullptr && scene->IsLoaded()) active = scene;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes) {
        if (s->IsLoaded()) out.push_back(s.get());
    }
    return out;
}

int SceneManager::LoadedSceneCount() const { return static_cast<int>(LoadedScenes().size()); }

// Indices count loaded scenes only: with A, B and C where B is unloaded, index 1 is C.
Scene* SceneManager::GetSceneAt(int index) const {
    auto loaded = LoadedScenes();
    if (index < 0 || index >= static_cast<int>(loaded.size())) return nullptr;
    return loaded[static_cast<size_t>(index)];
}

Scene* SceneManager::CreateScene(const std::string& name) {
    scenes.push_back(std::make_unique<Scene>(name, -1));
    return scenes.back().get();
}

void SceneManager::MoveToPersistent(SceneObject& root) {
    // Only whole trees move; a child object is left alone.
    if (root.GetTransform().Parent() != nullptr) return;
    root.SetSceneInTree(persistent.get());
}

}  // namespace engine
