// Prefab templates, data assets and textures by path under the assets folder. Each path loads once and then
// always yields the same object, so identity-keyed lookups (pools) work. Owned by the SceneManager.
// Templates live switched off in a hidden scene that never ticks and that no search looks into.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/object/data_asset.h"
#include "platform/object/ref.h"
#include "platform/scene/json_fields.h"
#include "platform/scene/load_error.h"

namespace engine {

class Scene;
class SceneObject;
class Texture;
class AudioClip;
class Sprite;
class AssetPrefetch;

class AssetDatabase {
public:
    explicit AssetDatabase(std::string rootDir);
    ~AssetDatabase();

    const std::string& RootDir() const { return root; }
    // A new folder drops whatever was read ahead from the old one.
    void SetRootDir(std::string dir);
    // `path` under the assets folder as a file-system path.
    std::string FullPath(const std::string& path) const;
    // `path` made normal ("a/./b" is "a/b"); false (with err.message) when it is empty, absolute or leaves
    // the assets folder.
    static bool Normalize(const std::string& path, std::string& out, LoadError& err);

    // From start-up on, worker threads read ahead the files named by the documents loaded (see
    // AssetPrefetch).
    void StartPrefetch();
    // Reads `files` ahead next, in this order: the next loads build them. `again`: also those read before.
    // Nothing without StartPrefetch.
    void PrefetchFirst(const std::vector<std::string>& files, bool again = false);
    // The JSON file at `path` (in normal form), read and parsed as SceneLoader::ReadJsonFile does, with the
    // same errors; the read-ahead copy when there is one.
    bool ReadJson(const std::string& path, Json& doc, LoadError& err);
    // A document nothing points into any more (empty afterwards). While workers read ahead, one of them frees
    // it: the main thread neither walks its nodes nor frees memory another thread's heap handed out.
    void DoneWith(Json& doc);

    // The template root of the prefab file at `path`; nullptr with `err` set. A missing file leaves
    // err.file empty (the referring file names the spot); a broken one names itself.
    SceneObject* LoadPrefab(const std::string& path, LoadError& err);
    DataAsset* LoadData(const std::string& path, LoadError& err);
    template <typename T>
    T* LoadData(const std::string& path) {
        LoadError err;
        return dynamic_cast<T*>(LoadData(path, err));
    }
    Texture* LoadTexture(const std::string& path, LoadError& err);
    // A sprite covering all of `texture`, made once per texture and owned here: what an image field set to
    // "@path.png" shows.
    Sprite* WholeSprite(Texture& texture);
    // A WAV file as a clip; a file that is not a readable WAV is an error naming it.
    AudioClip* LoadClip(const std::string& path, LoadError& err);
    // What "@path" names in a file: an asset added in code, a PNG texture, a WAV clip, a prefab (or an object
    // inside one: "prefabs/turret.json#Barrel/Tip") or a data asset.
    Object* Resolve(const std::string& token, LoadError& err);

    // An asset made in code (a procedural sprite, say) under `path`; the database owns it. False when taken.
    bool Add(const std::string& path, std::unique_ptr<Object> asset);
    // The "@" path that names `o` (templates and their parts included), empty when `o` is no asset.
    std::string PathOf(const Object* o) const;
    bool IsTemplate(const SceneObject& o) const;
    // Templates are kept switched off; this is the active flag their file gave the root.
    bool StoredActive(const SceneObject& templateRoot) const;
    Scene* TemplateScene() const { return templates.get(); }

private:
    bool ReadAsset(const std::string& path, Json& doc, LoadError& err);
    DataAsset* BuildData(const std::string& path, const Json& doc, LoadError& err);
    bool ReadDataFields(DataAsset& asset, const std::string& path, const std::string& type, const Json& doc,
                        LoadError& err);
    bool ReadNamedAsset(const std::string& path, Json& doc, LoadError& err);
    static bool CheckPrefab(const std::string& path, const Json& doc, LoadError& err);
    SceneObject* BuildPrefab(const std::string& path, const Json& doc, LoadError& err);

    std::string root;
    std::unique_ptr<Scene> templates;
    std::unordered_map<std::string, Ref<SceneObject>> prefabs;
    std::unordered_map<std::string, std::unique_ptr<Object>> owned;
    std::unordered_map<const Object*, std::string> paths;          // owned assets
    std::unordered_map<const Object*, std::string> templatePaths;  // template roots
    std::unordered_map<const Object*, bool> storedActive;
    std::unordered_map<const Object*, std::unique_ptr<Sprite>> wholeSprites;  // by texture
    std::unordered_set<std::string> loading;  // prefabs being built, to refuse one that holds itself
    std::unique_ptr<AssetPrefetch> prefetch;
};

}  // namespace engine
