/*
 * Turns asset paths into live objects and keeps them, so that a repeated request is answered from
 * a map instead of the disk. A load normalizes the path first, because the normal form is the map
 * key, then tries the cache, reads the file (the read-ahead copy if there is one), builds the
 * object and registers it. Prefabs and data assets are registered before their fields are filled
 * in, since those fields may point back at them, and a failed build takes the entry out again.
 * PathOf goes the other way, from an object to the text that Resolve accepts. In errors, an empty
 * file means the referring file is to be named.
 */
#include "platform/scene/asset_database.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include <fmt/format.h>

#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/object/scene.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/scene/asset_prefetch.h"
#include "platform/scene/scene_loader.h"

namespace engine {

namespace fs = std::filesystem;

AssetDatabase::AssetDatabase(std::string rootDir)
    : root(std::move(rootDir)), templates(std::make_unique<Scene>("Assets", -1)) {
    templates->SetHidden(true);
}

// Defined here because the header only forward-declares Scene, Sprite and AssetPrefetch, and
// unique_ptr needs the complete types to destroy them.
AssetDatabase::~AssetDatabase() = default;

void AssetDatabase::SetRootDir(std::string dir) {
    // Setting the same folder again keeps the read-ahead. After a real change there is none until
    // StartPrefetch is called again, and reads go straight to disk.
    if (dir != root) prefetch.reset();
    root = std::move(dir);
}

void AssetDatabase::StartPrefetch() {
    if (!prefetch) prefetch = std::make_unique<AssetPrefetch>(root, AssetPrefetch::WorkersForThisMachine());
}

void AssetDatabase::PrefetchFirst(const std::vector<std::string>& files, bool again) {
    if (prefetch) prefetch->First(files, again);
}

// Without workers this is a plain read. With them, a copy already read is taken first, and the
// disk is the fallback.
bool AssetDatabase::ReadJson(const std::string& path, Json& doc, LoadError& err) {
    if (!prefetch) return SceneLoader::ReadJsonFile(FullPath(path), path, doc, err);
    if (prefetch->TakeJson(path, doc)) return true;
    if (!SceneLoader::ReadJsonFile(FullPath(path), path, doc, err)) return false;
    // The workers had no copy of this document to hand over, so the files it names are passed on
    // to be read ahead from here.
    prefetch->FollowReferences(doc);
    return true;
}

// The caller must hold no reference into the document any more. Without workers the assignment
// below frees its nodes on this thread; with them it only resets the moved-from value, so the
// document is empty either way.
void AssetDatabase::DoneWith(Json& doc) {
    if (prefetch) prefetch->Discard(std::move(doc));
    doc = Json();
}

std::string AssetDatabase::FullPath(const std::string& path) const {
    // What fs::path(root) / path gives for a relative path, without parsing both into parts on every asset.
    if (path.empty() || path.front() == '/' || root.empty()) return (fs::path(root) / path).string();
    // Root "data" and root "data/" both turn "a.png" into "data/a.png".
    return root.back() == '/' ? root + path : root + "/" + path;
}

namespace {

// Relative, with no empty, "." or ".." part: what lexically_normal would give back unchanged. Nearly every
// path in the data is, and the parse into parts costs more than the rest of a lookup.
bool AlreadyNormal(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    // The bound is inclusive so that a trailing slash is noticed: for "a/" the second round starts
    // at 2, the size, finds an empty part and returns false. For "a/b" the parts are 0-1 and 2-3,
    // then start is 4 and the loop ends.
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part(path.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

bool AssetDatabase::Normalize(const std::string& path, std::string& out, LoadError& err) {
    const bool plain = AlreadyNormal(path);
    // A plain path leaves p empty, which is not absolute, so the check below then rests on the
    // text alone. Otherwise "a/../b" becomes "b" and is accepted, while "a/../../b" becomes "../b"
    // and is refused.
    const fs::path p = plain ? fs::path() : fs::path(path).lexically_normal();
    out = plain ? path : p.generic_string();
    if (path.empty() || p.is_absolute() || out.starts_with("..")) {
        err = {"", "", "", fmt::format("bad asset path '{}': give a path inside the assets folder", path)};
        return false;
    }
    return true;
}

bool AssetDatabase::ReadAsset(const std::string& path, Json& doc, LoadError& err) {
    std::error_code ec;
    // Checked ahead of the read so that a missing file gets an error with no file name in it. With
    // the error code, a path that cannot be examined counts as missing instead of throwing.
    if (!fs::is_regular_file(FullPath(path), ec)) {
        err = {"", "", "", fmt::format("missing asset '{}'", path)};
        return false;
    }
    return ReadJson(path, doc, err);
}

namespace {

// Top-level records of an "objects" list: what becomes a root when the file is built.
size_t TopLevelRecords(const Json& objects) {
    size_t n = 0;
    for (const Json& r : objects) {
        // A record that is not an object gets end() and so counts as top-level, as does one whose
        // parent is null. Records with no parent, a null parent and a real parent give 2.
        const auto parent = r.is_object() ? r.find("parent") : r.end();
        n += parent == r.end() || parent->is_null() ? 1 : 0;
    }
    return n;
}

}  // namespace

// A file that is no prefab at all (a picture, a data asset, a scene) is the fault of whoever names it, so
// these errors leave err.file empty and the referring file and field name the spot. A prefab file that is
// broken inside names itself.
bool AssetDatabase::ReadNamedAsset(const std::string& path, Json& doc, LoadError& err) {
    if (ReadAsset(path, doc, err)) return true;
    // A file name in the error means the file exists but could not be read as JSON. For a name
    // without .json the parse error would mislead, so it is replaced by one that blames the
    // reference.
    if (!err.file.empty() && !path.ends_with(".json")) {
        err = {"", "", "", fmt::format("'{}' is not an asset made of data (a prefab or a data asset)", path)};
    }
    return false;
}

bool AssetDatabase::CheckPrefab(const std::string& path, const Json& doc, LoadError& err) {
    // A document that is not an object is treated like one without "objects", so both get the same
    // error.
    const auto objects = doc.is_object() ? doc.find("objects") : doc.end();
    if (objects == doc.end()) {
        const bool data = doc.is_object() && doc.contains("type");
        err = {"", "", "",
               data ? fmt::format("'{}' is a data asset, not a prefab", path)
                    : fmt::format("'{}' is not a prefab: expected {{\"objects\": [...]}}", path)};
        return false;
    }
    // A name at the top is what marks a scene file.
    if (doc.contains("name")) {
        err = {"", "", "", fmt::format("'{}' is a scene, not a prefab", path)};
        return false;
    }
    // Counted before building: a scene or a two-root file would otherwise be built whole first, and one
    // that names itself would be built again inside itself without end.
    if (objects->is_array() && TopLevelRecords(*objects) != 1) {
        err = {"", "", "",
               fmt::format("'{}' is not a prefab: it holds {} top-level objects, a prefab holds one", path,
                           TopLevelRecords(*objects))};
        return false;
    }
    return true;
}

SceneObject* AssetDatabase::LoadPrefab(const std::string& rawPath, LoadError& err) {
    std::string path;
    if (!Normalize(rawPath, path, err)) return nullptr;
    // Has to come before the cache lookup: BuildPrefab enters a template in prefabs while it is
    // still being built, and the lookup would hand out that half-built object.
    if (loading.count(path) != 0) {
        // An instance of a prefab inside itself (directly or through other assets) would never end.
        err = {"", "", "", fmt::format("prefab '{}' holds an instance of itself", path)};
        return nullptr;
    }
    // An entry whose Ref has become empty does not count, and the prefab is built again.
    if (auto it = prefabs.find(path); it != prefabs.end() && it->second) return it->second.Get();
    Json doc;
    if (!ReadNamedAsset(path, doc, err) || !CheckPrefab(path, doc, err)) return nullptr;
    SceneObject* tmpl = BuildPrefab(path, doc, err);
    // Reached after a failed build too; only the early return above leaves the document to be
    // freed here.
    DoneWith(doc);
    return tmpl;
}

SceneObject* AssetDatabase::BuildPrefab(const std::string& path, const Json& doc, LoadError& err) {
    // The path stays in loading until the end of the function, and the world's deferred batch is
    // open nearly as long. There is no early return in between, so both are closed on failure as
    // well.
    loading.insert(path);
    World& world = Engine::Current().GetWorld();
    world.BeginDeferred();
    BuildOptions options{.scene = templates.get()};
    // Registered before the fields are read, so that the prefab's own fields (or a data asset they load)
    // may point back at the template.
    options.onObjectsMade = [&](const std::vector<SceneObject*>& roots) {
        // With several roots there is no single template to register; the error is raised after
        // the build.
        if (roots.size() != 1) return;
        prefabs[path] = roots.front();
        templatePaths[roots.front()] = path;
    };
    std::vector<SceneObject*> roots;
    bool ok = SceneLoader::Build(doc, path, options, roots, err);
    if (ok && roots.size() != 1) {
        err = {path, "", "objects",
               fmt::format("a prefab holds one root object, this one has {}", roots.size())};
        for (SceneObject* r : roots)
            world.Destroy(r);
        ok = false;
    }
    SceneObject* tmpl = ok ? roots.front() : nullptr;
    if (tmpl != nullptr) {
        // Must be saved before the switch-off below, which overwrites the flag. StoredActive reads
        // it back.
        storedActive[tmpl] = tmpl->ActiveSelf();
        tmpl->SetActive(false);  // before the batch ends, so no hook ever runs on a template
    } else if (auto it = prefabs.find(path); it != prefabs.end()) {
        templatePaths.erase(it->second.Get());
        prefabs.erase(it);
    }
    world.EndDeferred();
    loading.erase(path);
    return tmpl;
}

DataAsset* AssetDatabase::LoadData(const std::string& rawPath, LoadError& err) {
    std::string path;
    if (!Normalize(rawPath, path, err)) return nullptr;
    // Also finds an asset whose fields are still being read. An object of another kind under the
    // same path is an error, not a reason to load again.
    if (auto it = owned.find(path); it != owned.end()) {
        auto* d = dynamic_cast<DataAsset*>(it->second.get());
        if (d == nullptr) err = {path, "", "", "not a data asset"};
        return d;
    }
    Json doc;
    if (!ReadAsset(path, doc, err)) return nullptr;
    DataAsset* data = BuildData(path, doc, err);
    DoneWith(doc);
    return data;
}

DataAsset* AssetDatabase::BuildData(const std::string& path, const Json& doc, LoadError& err) {
    if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
        err = {path, "", "type", "not a data asset: expected {\"type\": \"...\", \"fields\": {...}}"};
        return nullptr;
    }
    // Refusing other keys makes a misspelled "fields" an error instead of an asset left silently
    // at its defaults.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "type" && it.key() != "name" && it.key() != "fields") {
            err = {path, "", it.key(), "unknown key"};
            return nullptr;
        }
    }
    const std::string type = doc["type"].get<std::string>();
    const auto* entry = DataAssetRegistry::Instance().Find(type);
    if (entry == nullptr) {
        err = {path, "", "type", fmt::format("unknown data asset type '{}'", type)};
        return nullptr;
    }
    std::unique_ptr<DataAsset> asset = entry->create();
    // Without a "name" the file's stem is used: "data/wave1.json" gives "wave1".
    asset->SetName(doc.value("name", fs::path(path).stem().string()));
    asset->SetAssetPath(path);
    // Registered first, so that assets it loads may point back at it.
    DataAsset* raw = asset.get();
    paths[raw] = path;
    owned[path] = std::move(asset);
    if (ReadDataFields(*raw, path, type, doc, err)) return raw;
    // Erasing from owned destroys the asset, so its address leaves paths first.
    paths.erase(raw);
    owned.erase(path);
    return nullptr;
}

bool AssetDatabase::ReadDataFields(DataAsset& asset, const std::string& path, const std::string& type,
                                   const Json& doc, LoadError& err) {
    // Static, so the reference below can bind to it. The contains test is needed because
    // operator[] on a const document must not be used with an absent key.
    static const Json kNoFields = Json::object();
    const Json& fields = doc.contains("fields") ? doc["fields"] : kNoFields;
    if (!fields.is_object()) {
        err = {path, "", "fields", "expected a record { ... }"};
        return false;
    }
    // The reader's callback passes back only a message, so the whole error of a nested load is
    // kept here.
    LoadError inner;
    JsonFieldReader reader(fields, [&](const std::string& token, Object*& target, std::string& why) {
        if (!token.starts_with("@")) {
            why = "a data asset can only point at other assets (\"@path\")";
            return false;
        }
        target = Resolve(token.substr(1), inner);
        why = inner.message;
        return target != nullptr;
    });
    asset.Reflect(reader);
    reader.Finish();
    if (reader.Failed()) {
        // If the asset pointed at is itself broken, its own error is passed on. If it is merely
        // missing, inner.file is empty and the error names the field here, such as "Wave.enemy"
        // for field enemy of type Wave.
        err = !inner.file.empty()
                  ? inner
                  : LoadError{path, "", type + "." + reader.ErrorField(), reader.ErrorMessage()};
        return false;
    }
    return true;
}

Texture* AssetDatabase::LoadTexture(const std::string& rawPath, LoadError& err) {
    std::string path;
    if (!Normalize(rawPath, path, err)) return nullptr;
    if (auto it = owned.find(path); it != owned.end()) {
        auto* tex = dynamic_cast<Texture*>(it->second.get());
        if (tex == nullptr) err = {path, "", "", "not a texture"};
        return tex;
    }
    std::error_code ec;
    if (!fs::is_regular_file(FullPath(path), ec)) {
        err = {"", "", "", fmt::format("missing asset '{}'", path)};
        return nullptr;
    }
    Texture::Decoded picture;
    // A picture taken from the read-ahead is already decoded; otherwise the file is read and
    // decoded now.
    std::unique_ptr<Texture> tex(prefetch && prefetch->TakePicture(path, picture)
                                     ? Texture::FromDecoded(std::move(picture))
                                     : Texture::LoadPng(FullPath(path)));
    if (!tex) {
        err = {path, "", "", "not a readable PNG image"};
        return nullptr;
    }
    tex->SetName(fs::path(path).stem().string());
    Texture* raw = tex.get();
    paths[raw] = path;
    owned[path] = std::move(tex);
    return raw;
}

Sprite* AssetDatabase::WholeSprite(Texture& texture) {
    // The reference is to the map's slot, which starts out null on first use, so filling it stores
    // the sprite for later calls.
    std::unique_ptr<Sprite>& s = wholeSprites[&texture];
    if (!s) s = std::make_unique<Sprite>(texture.GetName(), &texture);
    return s.get();
}

AudioClip* AssetDatabase::LoadClip(const std::string& rawPath, LoadError& err) {
    std::string path;
    if (!Normalize(rawPath, path, err)) return nullptr;
    if (auto it = owned.find(path); it != owned.end()) {
        auto* clip = dynamic_cast<AudioClip*>(it->second.get());
        if (clip == nullptr) err = {path, "", "", "not an audio clip"};
        return clip;
    }
    std::error_code ec;
    if (!fs::is_regular_file(FullPath(path), ec)) {
        err = {"", "", "", fmt::format("missing asset '{}'", path)};
        return nullptr;
    }
    std::string why;
    std::vector<uint8_t> bytes;
    // Bytes read ahead carry no file name, so the clip's name is passed along with them.
    std::unique_ptr<AudioClip> clip = prefetch && prefetch->TakeBytes(path, bytes)
                                          ? AudioClip::FromWav(bytes, fs::path(path).stem().string(), why)
                                          : AudioClip::LoadWav(FullPath(path), why);
    if (!clip) {
        err = {path, "", "", fmt::format("not a readable WAV file: {}", why)};
        return nullptr;
    }
    AudioClip* raw = clip.get();
    paths[raw] = path;
    owned[path] = std::move(clip);
    return raw;
}

Object* AssetDatabase::Resolve(const std::string& token, LoadError& err) {
    const size_t hash = token.find('#');
    std::string path;
    // Without a '#', hash is npos and substr gives the whole token.
    if (!Normalize(token.substr(0, hash), path, err)) return nullptr;
    // Comes before the tests on the extension, so an asset added in code under a .png or .wav name
    // is found without a file.
    if (auto it = owned.find(path); it != owned.end()) return it->second.get();
    if (path.ends_with(".png")) return LoadTexture(path, err);
    if (path.ends_with(".wav")) return LoadClip(path, err);
    // A prefab still being built but already registered skips this block, so its fields can refer
    // to their own template. LoadPrefab refuses that case, because it would mean an instance
    // inside itself.
    if (auto it = prefabs.find(path); it == prefabs.end() || !it->second) {
        if (loading.count(path) != 0) {
            err = {"", "", "", fmt::format("prefab '{}' refers to itself before it is built", path)};
            return nullptr;
        }
        Json doc;
        if (!ReadNamedAsset(path, doc, err)) return nullptr;
        // The content decides the kind: without "objects" the document is taken as a data asset.
        if (!doc.is_object() || !doc.contains("objects")) {
            DataAsset* data = BuildData(path, doc, err);
            DoneWith(doc);
            return data;
        }
        const bool built = CheckPrefab(path, doc, err) && BuildPrefab(path, doc, err) != nullptr;
        DoneWith(doc);
        if (!built) return nullptr;
    }
    SceneObject* at = prefabs[path].Get();
    if (hash == std::string::npos) return at;
    const std::string inner = token.substr(hash + 1);
    size_t start = 0;
    // Goes down one name at a time. For "Barrel/Tip" it looks for "Barrel" (0-6), then "Tip"
    // (7-10), and ends with start at 11. A name that is not found makes at null and stops the
    // walk.
    while (at != nullptr && start <= inner.size()) {
        size_t end = inner.find('/', start);
        if (end == std::string::npos) end = inner.size();
        Transform* t = at->GetTransform().Find(inner.substr(start, end - start));
        at = t != nullptr ? &t->GetSceneObject() : nullptr;
        start = end + 1;
    }
    if (at == nullptr) err = {"", "", "", fmt::format("the prefab '{}' has no object '{}'", path, inner)};
    return at;
}

bool AssetDatabase::Add(const std::string& rawPath, std::unique_ptr<Object> asset) {
    std::string path;
    LoadError err;
    // On refusal the asset is destroyed with the parameter. Prefab paths count as taken because
    // Resolve looks in owned first and the new asset would hide the prefab.
    if (!asset || !Normalize(rawPath, path, err) || owned.count(path) != 0 || prefabs.count(path) != 0)
        return false;
    // Before the move, after which asset is null.
    paths[asset.get()] = path;
    owned[path] = std::move(asset);
    return true;
}

std::string AssetDatabase::PathOf(const Object* o) const {
    if (o == nullptr) return "";
    if (auto it = paths.find(o); it != paths.end()) return it->second;  // owned assets live as long as we do
    if (const auto* sprite = dynamic_cast<const Sprite*>(o)) {
        const Texture* tex = sprite->GetTexture();
        auto it = wholeSprites.find(tex);
        // Only the sprite made by WholeSprite can be named, by its texture's path. Another sprite
        // on the same texture gives an empty string.
        return it != wholeSprites.end() && it->second.get() == sprite ? PathOf(tex) : "";
    }
    const auto* so = dynamic_cast<const SceneObject*>(o);
    if (so == nullptr) {
        // A component is named by the object it sits on.
        if (const auto* c = dynamic_cast<const Component*>(o)) so = &c->GetSceneObject();
    }
    if (so == nullptr || so->GetScene() != templates.get()) return "";
    std::string inner;
    const Transform* t = &so->GetTransform();
    // Builds the inner path from the end: for Tip under Barrel under the root it is "Tip", then
    // "Barrel/Tip". The root's own name is left out, as Resolve starts its search below the root.
    for (; t->Parent() != nullptr; t = t->Parent()) {
        inner = inner.empty() ? t->GetSceneObject().GetName() : t->GetSceneObject().GetName() + "/" + inner;
    }
    auto it = templatePaths.find(&t->GetSceneObject());
    if (it == templatePaths.end()) return "";
    return inner.empty() ? it->second : it->second + "#" + inner;
}

bool AssetDatabase::IsTemplate(const SceneObject& o) const {
    return o.GetScene() == templates.get();
}

bool AssetDatabase::StoredActive(const SceneObject& templateRoot) const {
    auto it = storedActive.find(&templateRoot);
    // Nothing is recorded while the template is still being built, but BuildPrefab has not
    // switched it off yet either, so its own flag is used.
    return it != storedActive.end() ? it->second : templateRoot.ActiveSelf();
}

}  // namespace engine
