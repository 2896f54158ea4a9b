// A loaded scene: a name, its place in the build list and the objects that belong to it.
// Owned by the SceneManager; objects point to their scene.
#pragma once

#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name(std::move(name)), buildIndex(buildIndex) {}

    const std::string& Name() const { return name; }
    // Index in the build list, or -1 for scenes made at run time.
    int BuildIndex() const { return buildIndex; }
    bool IsLoaded() const { return loaded; }
    void SetLoaded(bool value) { loaded = value; }
    // Path of its file under the assets folder; empty for scenes made at run time.
    const std::string& Path() const { return path; }
    void SetPath(std::string p) { path = std::move(p); }
    // Hidden scenes (the asset templates) never tick and no search looks into them.
    bool IsHidden() const { return hidden; }
    void SetHidden(bool value) { hidden = value; }
    // Live top-level objects of this scene, in creation order.
    std::vector<SceneObject*> GetRootObjects() const;

private:
    std::string name;
    int buildIndex;
    bool loaded = true;
    bool hidden = false;
    std::string path;
};

}  // namespace engine
