// Scene state back to JSON in the scene file format, with current field values: dumps for tests and the
// runner, and the in-memory documents Instantiate copies through.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/json_fields.h"

namespace engine {

class Scene;
class SceneObject;

struct TreeWriteOptions {
    // Clone documents: a reference that leaves the written trees becomes "~n", its target kept in `external`.
    // Dumps write such references as an asset path, or null when the target is no asset.
    std::vector<Object*>* external = nullptr;
    // Overrides the first root's active flag (templates are kept switched off).
    std::optional<bool> rootActive;
};

// {"objects": [...]} for the trees under `roots`, parents before children; ids number the objects in order.
Json WriteTree(const std::vector<SceneObject*>& roots, const TreeWriteOptions& options = {});
// One scene as a scene file: {"name": ..., "objects": [...]}.
Json DumpScene(const Scene& scene);
// {"scenes": [scene, ...]}: every loaded scene in order, then the kept-across-loads scene when it has
// objects.
Json DumpAllScenes();
// Two-space indented text with a final newline; the same state always gives the same text.
std::string DumpText(const Json& dump);
// Writes DumpAllScenes to `path`; false with `error` when the file cannot be written.
bool WriteDumpFile(const std::string& path, std::string& error);

}  // namespace engine
