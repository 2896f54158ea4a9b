// The object pools: a fixed number of switched-off copies per template, taken out first-in first-out and
// given back by their PoolObject. A pool is keyed by its template object's identity and never grows.
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/scene_singleton.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"
#include "utilities/pool_object.h"

// Bookkeeping of one pooled copy, owned by its pool.
class ObjectInstance {
public:
    // Switches the copy off; links its PoolObject (if any) back to this record.
    static std::shared_ptr<ObjectInstance> Create(engine::SceneObject* copy, int key);

    void SetParent(engine::Transform* parent);
    // Places, tells the PoolObject, switches on.
    void Reuse(const engine::Vector3& position, const engine::Quaternion& rotation);
    PoolObject* GetPoolObject() const { return poolObjectComponent.Get(); }
    int GetPoolKey() const { return poolKey; }
    engine::SceneObject* SceneObject() const { return sceneObject.Get(); }

    engine::Ref<engine::SceneObject> sceneObject;
    engine::Ref<engine::Transform> transform;
    bool hasPoolObjectComponent = false;
    engine::Ref<PoolObject> poolObjectComponent;
    int poolKey = 0;
    // In its pool's queue (exactly once) while true.
    bool isFree = false;
};

class PoolManager : public SceneSingleton<PoolManager> {
public:
    // Copies one pool may hold: every copy is made at start-up, so a count from data beyond this would
    // keep the game from ever starting.
    static constexpr int kMaxPoolSize = 10000;

    // Once per template: `poolSize` switched-off copies under a holder "<name> pool" below this object
    // (at most kMaxPoolSize).
    void CreatePool(engine::SceneObject* templateObject, int poolSize);

    // The longest-free copy of the template's pool, placed and switched on. None when the template has no
    // pool or its pool is empty (the latter warns once per pool); callers show nothing then.
    template <typename T>
    T* ReuseObject(T* templateComponent, const engine::Vector3& position,
                   const engine::Quaternion& rotation) {
        if (templateComponent == nullptr) return nullptr;
        ObjectInstance* record = Take(templateComponent->GetSceneObject().GetInstanceID());
        if (record == nullptr) return nullptr;
        record->Reuse(position, rotation);
        return dynamic_cast<T*>(record->GetPoolObject());
    }
    // The same at the parent's origin and orientation, staying under `parent` until it is given back.
    template <typename T>
    T* ReuseObject(T* templateComponent, engine::Transform* parent) {
        if (templateComponent == nullptr) return nullptr;
        ObjectInstance* record = Take(templateComponent->GetSceneObject().GetInstanceID());
        if (record == nullptr) return nullptr;
        record->Reuse(engine::Vector3{0}, engine::math::kIdentity);
        if (parent != nullptr && record->transform) record->transform->SetParent(parent, false);
        return dynamic_cast<T*>(record->GetPoolObject());
    }

    // Makes ready a delayed return for every copy of every pool at once (PoolObject::StockReturns); called
    // once the pools are made.
    void StockReturns() const;

    // Puts a record back at the end of its pool's queue (once: a free record is not queued again).
    void EnqueueObject(ObjectInstance& instance);

    bool HasPool(int key) const { return poolDictionary.count(key) != 0; }
    // Free copies of a template's pool; -1 when it has none.
    int FreeCount(const engine::SceneObject* templateObject) const;
    // Copies created for a template's pool; -1 when it has none.
    int PoolSize(const engine::SceneObject* templateObject) const;

private:
    struct Pool {
        std::vector<std::shared_ptr<ObjectInstance>> records;
        // The free copies, first in first out, in a ring as long as the pool: a record is queued at most
        // once, so it never overflows, and taking and giving back allocate nothing (a deque did, at every
        // block boundary).
        struct Queue {
            std::vector<ObjectInstance*> ring;
            size_t head = 0, count = 0;
            bool empty() const { return count == 0; }
            size_t size() const { return count; }
            ObjectInstance* front() const { return ring[head]; }
            void pop_front() {
                head = (head + 1) % ring.size();
                --count;
            }
            void push_back(ObjectInstance* r) {
                if (count == ring.size()) Grow();
                ring[(head + count) % ring.size()] = r;
                ++count;
            }
            void Grow() {
                std::vector<ObjectInstance*> wider(ring.empty() ? 8 : ring.size() * 2);
                for (size_t i = 0; i < count; ++i) wider[i] = ring[(head + i) % ring.size()];
                ring.swap(wider);
                head = 0;
            }
        } queue;
        std::string name;
        bool warnedEmpty = false;
    };
    ObjectInstance* Take(int key);

    std::unordered_map<int, Pool> poolDictionary;
    // Copies of every pool that can give themselves back after a delay, each with one routine at most.
    int returnableCopies = 0;
};
