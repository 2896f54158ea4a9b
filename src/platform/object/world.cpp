/*
 * Owns the scene objects and drives the life of their components: waking, enabling, starting,
 * ticking, disabling and destroying. A change of active flag, parent or enabled state ends in
 * RefreshActive or OnEnabledChanged, which run hooks just for what really changed. Destruction has
 * two stages: hooks run and things are marked at once, but memory stays until ReclaimDestroyed, so
 * walks and tick loops can still test their raw pointers. Hooks may call back into the world at
 * almost any point, which is why flags are set before hooks run and loops go by index. RunStarts
 * must come before RunUpdates for a new behaviour to tick in the same frame.
 */
#include "platform/object/world.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/object/scene.h"

namespace engine {

World::World() = default;

World::~World() {
    // Tear down without hooks: the engine is going away, nobody may observe it any more.
    for (auto& o : objects) {
        // Moved out first, so that object destructors run while `objects` is already empty.
        if (o) graveyard.push_back(std::move(o));
    }
    objects.clear();
    graveyard.clear();
}

SceneObject* World::CreateObject(const std::string& name, std::unique_ptr<Transform> transform, Transform* parent,
                                 Scene* scene, size_t componentRoom) {
    if (!transform) transform = std::make_unique<Transform>();
    std::unique_ptr<SceneObject> owned(new SceneObject(name, std::move(transform), componentRoom));
    SceneObject* o = owned.get();
    o->scene = scene;
    o->worldSlot = objects.size();
    objects.push_back(std::move(owned));
    // EndDeferred settles activity for this batch; until then the object stays inactive, and its
    // order here must keep parents before children.
    if (deferDepth > 0) deferredObjects.emplace_back(o);
    // Starting from false makes RefreshActive see a change and run the activation hooks.
    o->activeInHierarchy = false;
    if (parent != nullptr) {
        o->transform->SetParent(parent, false);  // reports OnParentChanged, which refreshes activity
    } else if (deferDepth == 0) {
        RefreshActive(*o);
    }
    return o;
}

// An object without a scene counts as not hidden.
bool World::InHiddenScene(const SceneObject& o) { return o.GetScene() != nullptr && o.GetScene()->IsHidden(); }

// Calls nest: after two begins, only the second EndDeferred activates the batch.
void World::BeginDeferred() { ++deferDepth; }

void World::EndDeferred() {
    // The depth is already 0 when the hooks below run, so objects they create are activated at
    // once, not added to this batch.
    if (deferDepth == 0 || --deferDepth > 0) return;
    // The batch is local because a hook may open and close a deferral of its own; spare vectors
    // are recycled to keep their capacity.
    std::vector<Ref<SceneObject>> batch;
    if (!spareBatches.empty()) {
        batch.swap(spareBatches.back());
        spareBatches.pop_back();
    }
    batch.swap(deferredObjects);
    // Settle every flag first, so a creation hook that searches for another new object finds it active
    // even though that object's own hooks have not run yet. Batches are built parents first.
    for (auto& ref : batch) {
        SceneObject* o = ref.Get();
        if (o == nullptr) continue;
        const Transform* p = o->transform->Parent();
        // Reads the parent's flag as just settled, which is right only because the parent comes
        // earlier in the batch.
        o->activeInHierarchy = o->activeSelf && (p == nullptr || p->GetSceneObject().activeInHierarchy);
    }
    for (auto& ref : batch) {
        SceneObject* o = ref.Get();
        // The flag is read again, since an earlier object's hooks may have switched this one off
        // or destroyed it.
        if (o != nullptr && o->activeInHierarchy) RunActivationHooks(*o);
    }
    batch.clear();
    spareBatches.push_back(std::move(batch));
}

void World::RefreshActive(SceneObject& o) {
    if (deferDepth > 0 || o.IsDestroyed()) return;
    const Transform* p = o.transform->Parent();
    const bool parentActive = p == nullptr || p->GetSceneObject().activeInHierarchy;
    // An object switched on under an inactive parent gives false, equal to its stored flag, so no
    // hooks run until the parent is activated.
    const bool now = o.activeSelf && parentActive;
    // A subtree whose root keeps its state is already consistent: activation and deferred batches settle
    // children together with their parent.
    if (now == o.activeInHierarchy) return;
    if (now) ActivateTree(o);
    else DeactivateTree(o);
}

void World::ActivateTree(SceneObject& o) {
    o.activeInHierarchy = true;
    RunActivationHooks(o);
    // Hooks may re-parent children: walk the list as it was, copied to the shared walk stack.
    const size_t base = PushKids(o);
    // A nested ActivateTree cuts the stack back to where it found it, so the size is again this
    // level's end after each child. Indexing also survives the reallocation a nested push can
    // cause.
    for (size_t i = base; i < walkKids.size(); ++i) {
        if (!o.activeInHierarchy || o.IsDestroyed()) break;
        SceneObject& co = walkKids[i]->GetSceneObject();
        if (!co.IsDestroyed() && co.activeSelf && !co.activeInHierarchy) ActivateTree(co);
    }
    walkKids.resize(base);
}

// Appends the children to the shared stack and returns where they begin; the caller must resize
// `walkKids` back to that index when done.
size_t World::PushKids(const SceneObject& o) {
    const size_t base = walkKids.size();
    const auto& kids = o.transform->Children();
    walkKids.insert(walkKids.end(), kids.begin(), kids.end());
    return base;
}

void World::RunActivationHooks(SceneObject& o) {
    // Hooks may add components or switch the object off again; re-read sizes and flags every step.
    for (size_t i = 0; i < o.components.size() && o.activeInHierarchy; ++i) {
        Component& c = *o.components[i];
        if (c.IsDestroyed()) continue;
        Awaken(c);
        Behaviour* b = c.AsBehaviour();
        // Everything is tested again after Awaken, because Awake may disable or destroy the
        // behaviour, or may already have led to its being enabled.
        if (b != nullptr && b->enabled && !b->enableHookRan && !b->IsDestroyed() && o.activeInHierarchy) {
            EnableBehaviour(*b);
        }
    }
}

void World::DeactivateTree(SceneObject& o) {
    o.activeInHierarchy = false;
    for (size_t i = 0; i < o.components.size(); ++i) {
        Behaviour* b = o.components[i]->AsBehaviour();
        // Goes by `enableHookRan`, not `enabled`, so OnDisable is paired with an earlier OnEnable.
        if (b != nullptr && b->enableHookRan) DisableBehaviour(*b);
    }
    const size_t base = PushKids(o);
    const size_t end = walkKids.size();
    for (size_t i = base; i < end; ++i) {
        SceneObject& co = walkKids[i]->GetSceneObject();
        if (co.activeInHierarchy) DeactivateTree(co);
    }
    walkKids.resize(base);
}

void World::Awaken(Component& c) {
    if (c.awake) return;
    // Set before the hook, so a nested activation cannot run Awake twice.
    c.awake = true;
    if (Behaviour* b = c.AsBehaviour()) b->Awake();
}

// The flag, tick slots and start queue are all set before OnEnable, so a behaviour that disables
// itself in that hook is taken out again properly. A slot of -1 means not listed.
void World::EnableBehaviour(Behaviour& b) {
    b.enableHookRan = true;
    if ((b.tickMask & Behaviour::kTickUpdate) && b.updateSlot < 0) {
        b.updateSlot = static_cast<int>(updateList.size());
        updateList.push_back(&b);
    }
    if ((b.tickMask & Behaviour::kTickLateUpdate) && b.lateUpdateSlot < 0) {
        b.lateUpdateSlot = static_cast<int>(lateUpdateList.size());
        lateUpdateList.push_back(&b);
    }
    // Switching off and on before the first Start does not queue it twice.
    if (!b.started && !b.startQueued) {
        b.startQueued = true;
        pendingStarts.emplace_back(&b);
    }
    b.OnEnable();
}

void World::DisableBehaviour(Behaviour& b) {
    b.enableHookRan = false;
    Unregister(b);
    for (auto& listener : disableListeners) listener(b);
    b.OnDisable();
}

void World::Unregister(Behaviour& b) {
    if (b.updateSlot >= 0) {
        // The slot is emptied rather than erased, so a running tick loop keeps its indices;
        // CompactTickList closes the gap later.
        updateList[static_cast<size_t>(b.updateSlot)] = nullptr;
        b.updateSlot = -1;
        tickListsDirty = true;
    }
    if (b.lateUpdateSlot >= 0) {
        lateUpdateList[static_cast<size_t>(b.lateUpdateSlot)] = nullptr;
        b.lateUpdateSlot = -1;
        tickListsDirty = true;
    }
}

void World::OnAttached(Component& c) {
    SceneObject& o = c.GetSceneObject();
    if (deferDepth > 0 || !o.activeInHierarchy) return;
    Awaken(c);
    Behaviour* b = c.AsBehaviour();
    if (b != nullptr && b->enabled && !b->enableHookRan && !b->IsDestroyed() && o.activeInHierarchy) {
        EnableBehaviour(*b);
    }
}

void World::OnActiveChanged(SceneObject& o) {
    ++SceneObject::activityChanges;
    RefreshActive(o);
}
void World::OnParentChanged(SceneObject& o) {
    ++SceneObject::activityChanges;
    RefreshActive(o);
}

void World::OnEnabledChanged(Behaviour& b) {
    ++SceneObject::activityChanges;
    // A behaviour not yet awake is left to the activation pass, which reads `enabled` itself.
    if (deferDepth > 0 || b.IsDestroyed() || !b.GetSceneObject().activeInHierarchy || !b.awake) return;
    if (b.enabled && !b.enableHookRan) EnableBehaviour(b);
    else if (!b.enabled && b.enableHookRan) DisableBehaviour(b);
}

void World::Destroy(Object* target) {
    if (!IsAlive(target)) return;
    ++SceneObject::activityChanges;
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        // The whole subtree is deactivated first, so its OnDisable hooks come before the OnDestroy
        // hooks of the walk below.
        if (o->activeInHierarchy) DeactivateTree(*o);
        DestroyObject(*o);
        return;
    }
    auto* c = dynamic_cast<Component*>(target);
    // A transform cannot be destroyed on its own; it goes with its object.
    if (c == nullptr || dynamic_cast<Transform*>(c) != nullptr) return;
    if (Behaviour* b = c->AsBehaviour(); b != nullptr && b->enableHookRan) DisableBehaviour(*b);
    DestroyComponent(*c);
}

void World::Destroy(Object* target, float delaySeconds) {
    if (!IsAlive(target)) return;
    if (delaySeconds <= 0) {
        Destroy(target);
        return;
    }
    // Counted from the time last given to ProcessDelayedDestroys: at 10.0 with a delay of 2.5, the
    // target goes in the first call whose time is at least 12.5.
    delayed.push_back({Ref<Object>(target), lastGameTime + delaySeconds});
}

void World::DestroyComponent(Component& c) {
    if (c.IsDestroyed()) return;
    if (Behaviour* b = c.AsBehaviour()) {
        Unregister(*b);
        // A component that never woke gets no OnDestroy.
        if (c.awake) b->OnDestroy();
    }
    c.MarkDestroyed();
    SceneObject& o = c.GetSceneObject();
    if (!o.IsDestroyed()) withDeadComponents.push_back(&o);
}

// For a root with children A and B, where A has a child A1, the order is A1, A, B, root.
void World::DestroyObject(SceneObject& root) {
    if (root.IsDestroyed()) return;
    // Children first, each subtree whole, then the object: walked with a stack of our own, so that a deep
    // chain of objects cannot use up the call stack.
    // The stacks are members kept between calls (a frame allocates nothing); a destroy hook may start a
    // walk of its own on top, which ends before this one goes on.
    const size_t base = destroyWalk.size();
    const size_t rootKids = PushKids(root);
    destroyWalk.push_back({&root, rootKids, walkKids.size(), rootKids});
    while (destroyWalk.size() > base) {
        DestroyVisit& top = destroyWalk.back();
        if (top.next < top.end) {
            SceneObject& child = walkKids[top.next++]->GetSceneObject();
            if (!child.IsDestroyed()) {
                const size_t first = PushKids(child);
                // This push may move the stack's storage and leave `top` dangling, so the loop
                // goes round and fetches it again.
                destroyWalk.push_back({&child, first, walkKids.size(), first});
            }
            continue;
        }
        SceneObject& o = *top.object;
        // Both stacks are cut back before DestroyOne runs hooks, so a nested walk starts above the
        // entries still in use.
        walkKids.resize(top.first);
        destroyWalk.pop_back();
        DestroyOne(o);
    }
}

void World::DestroyOne(SceneObject& o) {
    if (o.IsDestroyed()) return;
    for (size_t i = 0; i < o.components.size(); ++i) DestroyComponent(*o.components[i]);
    o.MarkDestroyed();
    // Unlinking here does not disturb DestroyObject, which walks a copy of the child list.
    if (Transform* p = o.transform->parent) {
        auto& siblings = p->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), o.transform), siblings.end());
        o.transform->parent = nullptr;
    }
    if (o.worldSlot < objects.size() && objects[o.worldSlot].get() == &o) {
        // Leaves an empty slot in `objects`, so the other objects' `worldSlot` values stay right
        // until ReclaimDestroyed renumbers them.
        graveyard.push_back(std::move(objects[o.worldSlot]));
    }
}

void World::RunStarts() {
    // Swapped, not moved: both lists keep their room, so starting behaviours allocates nothing.
    startBatch.swap(pendingStarts);
    pendingStarts.clear();
    for (auto& ref : startBatch) {
        Behaviour* b = ref.Get();
        if (b == nullptr) continue;
        b->startQueued = false;
        if (b->started) continue;
        if (!b->IsActiveAndEnabled()) continue;  // queued again when it is next enabled
        b->started = true;
        b->Start();
    }
    startBatch.clear();
}

void World::RunUpdates() {
    // The count is fixed up front: behaviours enabled during this pass are appended past it and
    // wait for the next one.
    const size_t n = updateList.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = updateList[i];
        if (b == nullptr || !b->started) continue;
        b->Update();
        // Uses the behaviour's current slot, not `i`: Update may have disabled it (slot -1) or
        // re-enabled it at the end of the list.
        if (!(b->tickMask & Behaviour::kTickUpdate) && b->updateSlot >= 0) {
            updateList[static_cast<size_t>(b->updateSlot)] = nullptr;
            b->updateSlot = -1;
            tickListsDirty = true;
        }
    }
}

// Works like RunUpdates on its own list and slots, so a behaviour can leave one list and stay in
// the other.
void World::RunLateUpdates() {
    const size_t n = lateUpdateList.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = lateUpdateList[i];
        if (b == nullptr || !b->started) continue;
        b->LateUpdate();
        if (!(b->tickMask & Behaviour::kTickLateUpdate) && b->lateUpdateSlot >= 0) {
            lateUpdateList[static_cast<size_t>(b->lateUpdateSlot)] = nullptr;
            b->lateUpdateSlot = -1;
            tickListsDirty = true;
        }
    }
}

void World::ProcessDelayedDestroys(float gameTime) {
    lastGameTime = gameTime;
    if (delayed.empty()) return;
    // Due targets are collected before any is destroyed, because a destroy hook may add to
    // `delayed` while it is being filtered.
    std::vector<Object*>& due = dueScratch;
    due.clear();
    auto keep = std::remove_if(delayed.begin(), delayed.end(), [&](Delayed& d) {
        if (!d.target) return true;
        if (d.due > gameTime) return false;
        due.push_back(d.target.Get());
        return true;
    });
    delayed.erase(keep, delayed.end());
    // An earlier destroy may have taken a later target with it; Destroy skips those that are no
    // longer alive.
    for (Object* o : due) Destroy(o);
}

// Closes gaps in place, keeping order: [A, null, B] becomes [A, B] and B's slot goes from 2 to 1.
// Must not run inside a tick loop, whose index would then skip entries.
static void CompactTickList(std::vector<Behaviour*>& list, int Behaviour::*slot) {
    size_t w = 0;
    for (Behaviour* b : list) {
        if (b == nullptr) continue;
        b->*slot = static_cast<int>(w);
        list[w++] = b;
    }
    list.resize(w);
}

// Frees what was destroyed, so raw pointers to it end here; call it only when no walk, hook or
// tick loop is running.
void World::ReclaimDestroyed() {
    for (SceneObject* o : withDeadComponents) {
        // These are raw pointers, possibly to objects in the graveyard, so this loop must come
        // before the graveyard is cleared.
        if (o->IsDestroyed()) continue;
        auto& cs = o->components;
        cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return c->IsDestroyed(); }), cs.end());
        ++o->componentsVersion;
        ++SceneObject::layerOrComponentChanges;
    }
    withDeadComponents.clear();
    if (!graveyard.empty()) {
        objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
        for (size_t i = 0; i < objects.size(); ++i) objects[i]->worldSlot = i;
        graveyard.clear();
    }
    if (tickListsDirty) {
        CompactTickList(updateList, &Behaviour::updateSlot);
        CompactTickList(lateUpdateList, &Behaviour::lateUpdateSlot);
        tickListsDirty = false;
    }
}

std::vector<SceneObject*> World::AllObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects.size());
    for (const auto& o : objects) {
        // Slots are empty between an object's destruction and the next ReclaimDestroyed.
        if (o && !o->IsDestroyed()) out.push_back(o.get());
    }
    return out;
}

int World::LiveObjectCount() const {
    int n = 0;
    for (const auto& o : objects) n += (o && !o->IsDestroyed()) ? 1 : 0;
    return n;
}

// Listeners run before the behaviour's own OnDisable, when it has already left the tick lists;
// whatever they capture must stay valid while they are registered.
void World::AddDisableListener(std::function<void(Behaviour&)> listener) {
    disableListeners.push_back(std::move(listener));
}

}  // namespace engine
