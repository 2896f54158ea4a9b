#include "platform/scene/instantiate.h"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/object/world.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/tree_copier.h"
#include "platform/storage/log.h"

namespace engine {

SceneObject* CloneTree(const SceneObject& original, Transform* parent, Scene* scene, LoadError& err,
                       const std::string* rootName) {
    SceneManager& scenes = Engine::Current().Scenes();
    AssetDatabase& assets = scenes.Assets();
    TreeCopier::Options options;
    options.parent = parent;
    options.rootName = rootName;
    options.scene = scene != nullptr                ? scene
                    : parent != nullptr             ? parent->GetSceneObject().GetScene()
                                                    : scenes.GetActiveScene();
    bool rootActive = false;
    if (assets.IsTemplate(original) && original.GetTransform().Parent() == nullptr) {
        rootActive = assets.StoredActive(original);
        options.rootActive = &rootActive;
    }
    // One copier keeps its scratch between copies; a copy started while another runs gets its own.
    static TreeCopier shared;
    static bool sharedBusy = false;
    TreeCopier own;
    TreeCopier& copier = sharedBusy ? own : shared;
    const bool wasBusy = sharedBusy;
    sharedBusy = true;
    SceneObject* copy = copier.Copy(original, options, err);
    sharedBusy = wasBusy;
    if (copy == nullptr) err.file = fmt::format("(copy of {})", original.GetName());
    return copy;
}

// Builds the copy inside one deferred batch, places it, then lets the batch end: the hooks run last.
static SceneObject* MakeCopy(const SceneObject* original, Transform* parent, const Vector3* position,
                             const Quaternion* rotation) {
    if (!IsAlive(original)) {
        Log::Error("Instantiate: the object to copy is none or destroyed");
        return nullptr;
    }
    World& world = Engine::Current().GetWorld();
    world.BeginDeferred();
    LoadError err;
    // The root is made under its final name, kept between copies: naming it afterwards cost a long name
    // three allocations. A copy made while another is being built (from a constructor) names its own.
    static std::string sharedName;
    static bool nameBusy = false;
    std::string ownName;
    std::string& name = nameBusy ? ownName : sharedName;
    const bool wasBusy = std::exchange(nameBusy, true);
    name.assign(original->GetName()).append("(Clone)");
    SceneObject* copy = CloneTree(*original, parent, nullptr, err, &name);
    nameBusy = wasBusy;
    if (copy != nullptr) {
        if (position != nullptr) copy->GetTransform().SetPosition(*position);
        if (rotation != nullptr) copy->GetTransform().SetRotation(*rotation);
    }
    world.EndDeferred();
    if (copy == nullptr) Log::Error("Instantiate: " + err.ToString());
    return copy;
}

SceneObject* Instantiate(const SceneObject* original, Transform* parent) {
    return MakeCopy(original, parent, nullptr, nullptr);
}

SceneObject* Instantiate(const SceneObject* original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    return MakeCopy(original, parent, &position, &rotation);
}

namespace detail {

SceneObject& OwnerOf(const Component& c) {
    return c.GetSceneObject();
}

// Matches by rank among live components of the same dynamic type. With a destroyed A and live B
// and C of one type, C has rank 1; the copy holds only B and C, the countdown passes B at 1 and
// returns C at 0. Gives nullptr when the copy has too few.
Component* MatchingComponent(const Component& original, SceneObject& copy) {
    // Clones skip destroyed (and unregistered) components, so count only the ones that were copied.
    // Same dynamic type, same registered name: compared without making the names.
    const SceneObject& source = original.GetSceneObject();
    const std::type_info& type = typeid(original);
    int nth = 0;
    for (const auto& c : source.Components()) {
        if (c.get() == &original) break;
        const Component& each = *c;
        if (!each.IsDestroyed() && typeid(each) == type) ++nth;
    }
    for (const auto& c : copy.Components()) {
        const Component& each = *c;
        if (each.IsDestroyed() || typeid(each) != type) continue;
        if (nth-- == 0) return c.get();
    }
    return nullptr;
}

}  // namespace detail

}  // namespace engine
