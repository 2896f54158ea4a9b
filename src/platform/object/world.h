// Owns every scene object and runs the lifecycle: creation, enable, first frame, update, after-update,
// disable, destroy. Order is deterministic: objects in creation order, components in the order they were added.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/ref.h"
#include "platform/object/scene_object.h"

namespace engine {

class Scene;

class World {
public:
    World();
    ~World();

    // `componentRoom`: how many components (the transform included) the object will hold, when known.
    SceneObject* CreateObject(const std::string& name, std::unique_ptr<Transform> transform, Transform* parent,
                              Scene* scene, size_t componentRoom = 1);
    // The scene new root objects go to: whatever the registered source says (the scene manager's active
    // scene), none before one is registered.
    Scene* ActiveScene() const { return activeSceneSource ? activeSceneSource() : nullptr; }
    void SetActiveSceneSource(std::function<Scene*()> source) { activeSceneSource = std::move(source); }
    // Gone at once for every lookup and Ref (disable and destroy hooks run now); memory goes at the end of
    // the frame. A Transform cannot be destroyed on its own: destroy its object. Null or destroyed: nothing.
    void Destroy(Object* target);
    // Destroyed at the end of the first frame at least `delaySeconds` of game time later.
    void Destroy(Object* target, float delaySeconds);

    // While deferred, new objects and components get no hooks; EndDeferred runs them for everything made
    // meanwhile, parents first. Loading and cloning build whole trees this way before any hook sees them.
    void BeginDeferred();
    void EndDeferred();
    bool IsDeferred() const { return deferDepth > 0; }

    // Frame phases, called by the Engine in its fixed order.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void ProcessDelayedDestroys(float gameTime);
    void ReclaimDestroyed();

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects) {
            if (!Findable(o.get(), includeInactive)) continue;
            if (auto* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects) {
            if (!Findable(o.get(), includeInactive)) continue;
            o->GetComponents(out);
        }
        return out;
    }
    // The first T (in the order FindObjectsOfType lists them) for which `pred` holds, without making a list.
    template <typename T, typename Pred>
    T* FindObjectOfTypeWhere(Pred&& pred, bool includeInactive = false) const {
        for (const auto& o : objects) {
            if (!Findable(o.get(), includeInactive)) continue;
            for (const auto& c : o->Components()) {
                T* t = SceneObject::As<T>(c.get());
                if (t != nullptr && !c->IsDestroyed() && pred(*t)) return t;
            }
        }
        return nullptr;
    }
    // Live objects in creation order (destroyed ones skipped).
    std::vector<SceneObject*> AllObjects() const;
    int LiveObjectCount() const;
    // Called with each behaviour whose disable hook runs (routines end there).
    void AddDisableListener(std::function<void(Behaviour&)> listener);

    // Used by SceneObject, Behaviour and Transform to report changes.
    void OnAttached(Component& c);
    void OnActiveChanged(SceneObject& o);
    void OnParentChanged(SceneObject& o);
    void OnEnabledChanged(Behaviour& b);

private:
    static bool InHiddenScene(const SceneObject& o);
    // What the type searches look at: live objects, active ones unless `includeInactive`, never asset
    // templates.
    static bool Findable(const SceneObject* o, bool includeInactive) {
        if (o == nullptr || o->IsDestroyed()) return false;
        return includeInactive ? !InHiddenScene(*o) : o->ActiveInHierarchy();
    }
    void ActivateTree(SceneObject& o);
    void RunActivationHooks(SceneObject& o);
    void DeactivateTree(SceneObject& o);
    void Awaken(Component& c);
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b);
    void DestroyObject(SceneObject& o);
    // One object of DestroyObject's walk, its children already gone.
    void DestroyOne(SceneObject& o);
    void DestroyComponent(Component& c);
    void Unregister(Behaviour& b);
    void RefreshActive(SceneObject& o);
    // Copies o's children onto walkKids; returns where they start.
    size_t PushKids(const SceneObject& o);

    std::vector<std::unique_ptr<SceneObject>> objects;  // null slots until the end of the frame
    std::vector<std::unique_ptr<SceneObject>> graveyard;
    std::vector<SceneObject*> withDeadComponents;
    std::vector<Behaviour*> updateList;
    std::vector<Behaviour*> lateUpdateList;
    std::vector<Ref<Behaviour>> pendingStarts;
    std::vector<Ref<Behaviour>> startBatch;
    // Tree walks: the children of every object on the walk, as they were when it reached them.
    std::vector<Transform*> walkKids;
    struct DestroyVisit {
        SceneObject* object;
        size_t first, end;  // its children in walkKids
        size_t next;
    };
    std::vector<DestroyVisit> destroyWalk;
    std::vector<Object*> dueScratch;
    struct Delayed {
        Ref<Object> target;
        float due;
    };
    std::vector<Delayed> delayed;
    std::vector<std::function<void(Behaviour&)>> disableListeners;
    std::vector<Ref<SceneObject>> deferredObjects;
    // Emptied batches, kept with their room: a hook may copy a tree while its batch is being run.
    std::vector<std::vector<Ref<SceneObject>>> spareBatches;
    int deferDepth = 0;
    float lastGameTime = 0;
    bool tickListsDirty = false;
    std::function<Scene*()> activeSceneSource;
};

}  // namespace engine
