// Builds scene objects from a scene, prefab or clone document (see docs/data_format.md). Used by the
// scene manager, the asset database (prefab templates) and Instantiate. Never throws; never leaves half a
// tree.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/json_fields.h"
#include "platform/scene/load_error.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;

struct BuildOptions {
    Scene* scene = nullptr;
    // Roots of the document go under this transform (then into its scene); nullptr: top level.
    Transform* parent = nullptr;
    // Targets of "~n" tokens (clone documents point outside the copied tree this way).
    const std::vector<Object*>* external = nullptr;
    // Called once every object exists, before any field is read: lets a prefab's fields point at the prefab.
    std::function<void(const std::vector<SceneObject*>& roots)> onObjectsMade = nullptr;
    // Built only to be checked and thrown away: a prefab instance that takes no overrides and that nothing in
    // the document points at or into is made as an empty stand-in of the prefab root's name and transform
    // type instead of a copy. Its prefab was checked whole when its template was built, so the check's
    // findings stay the same, without copying every instance of a level.
    bool checkOnly = false;
};

class SceneLoader {
public:
    // No data file comes near this; a bigger one (or anything but a regular file) is refused unread.
    static constexpr size_t kMaxFileBytes = 64u << 20;
    // Deepest parent chain a document may hold; deeper is an error, not a walk that exhausts the stack.
    static constexpr int kMaxDepth = 1000;

    // Reads and parses `fullPath` (comments allowed); `file` is the name errors use.
    static bool ReadJsonFile(const std::string& fullPath, const std::string& file, Json& out, LoadError& err);

    // Makes every object of `doc`. The caller holds a World deferred batch, so no hook runs here. On failure
    // everything made is destroyed again (no hook ever saw it) and `err` names file, object and field.
    static bool Build(const Json& doc, const std::string& file, const BuildOptions& options,
                      std::vector<SceneObject*>& roots, LoadError& err);

    // Runs the designer-edit hook of every behaviour under `roots`, parents first.
    static void Validate(const std::vector<SceneObject*>& roots);
};

}  // namespace engine
