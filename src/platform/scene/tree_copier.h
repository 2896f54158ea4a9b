// Copies a scene object tree directly, object by object and field by field: every reflected field of a
// component is read into a tape by one visitor and written into the copy's component by another, and
// references into the copied tree are pointed at the copy. What Instantiate and prefab instances are made with.
#pragma once

#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/object/math.h"
#include "platform/scene/load_error.h"

namespace engine {

class Component;
class Object;
class Scene;
class SceneObject;
class Transform;
class World;

class TreeCopier {
public:
    struct Options {
        Transform* parent = nullptr;
        Scene* scene = nullptr;
        // Overrides the root's active flag (templates are kept switched off).
        const bool* rootActive = nullptr;
        // Names the root instead of the original's name.
        const std::string* rootName = nullptr;
    };

    // The copy of `original` (the caller holds a deferred batch, so no hook runs); nullptr with `err` set
    // when a part cannot be copied (then nothing of the copy stays).
    SceneObject* Copy(const SceneObject& original, const Options& options, LoadError& err);

    // One value of a field, in visiting order.
    struct ListLength {
        size_t n;
    };
    struct Target {
        Object* object;
        const std::type_info* slot;  // the slot's own type, which says what it may hold
    };
    struct Text {
        size_t index;  // into `texts`, so strings keep their buffers between copies
    };
    using Cell = std::variant<bool, int, float, Vector2, Vector3, Quaternion, Color, Target, Text, ListLength>;

private:
    struct Pair {
        const Object* from;
        Object* to;
    };
    struct Job {
        Component* from;
        Component* to;
        const SceneObject* object;  // the original's object, for error paths
    };

    bool MakeTree(const SceneObject& from, Transform* parent, Scene* scene);
    void MakeComponents(const SceneObject& from, SceneObject& to);
    bool CopyFields(const Job& job);
    Object* Remap(Object* target) const;
    std::string PathOf(const SceneObject& object) const;
    void Rollback();

    World* world = nullptr;
    const Options* options = nullptr;
    LoadError* error = nullptr;
    const SceneObject* rootFrom = nullptr;
    SceneObject* rootCopy = nullptr;
    // Scratch kept between copies: a steady stream of copies allocates only for the copies themselves.
    std::vector<Pair> pairs;  // sorted by `from` once the tree is made
    std::vector<Job> jobs;
    std::vector<Cell> tape;
    std::vector<std::string> texts;
};

}  // namespace engine
