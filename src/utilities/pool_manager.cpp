/*
 * A pooled copy is either free and queued or out with a caller. CreatePool fills the queue, Take
 * removes from its front and EnqueueObject appends at its back; each changes isFree together with
 * the queue, and the two must stay in step. The pool's records vector owns the records, while the
 * queue holds plain pointers into it.
 */
#include "utilities/pool_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/object/component_registry.h"
#include "platform/scene/instantiate.h"
#include "platform/storage/log.h"

TG_REGISTER_COMPONENT(PoolManager);

std::shared_ptr<ObjectInstance> ObjectInstance::Create(engine::SceneObject* copy, int key) {
    auto record = std::make_shared<ObjectInstance>();
    record->sceneObject = copy;
    record->transform = &copy->GetTransform();
    copy->SetActive(false);
    record->poolKey = key;
    if (PoolObject* poolObject = copy->GetComponent<PoolObject>()) {
        record->hasPoolObjectComponent = true;
        record->poolObjectComponent = poolObject;
        poolObject->SetObjectInstance(record);
    }
    return record;
}

void ObjectInstance::SetParent(engine::Transform* parent) {
    if (transform) transform->SetParent(parent, false);
    if (hasPoolObjectComponent && poolObjectComponent) poolObjectComponent->SetPoolParent(parent);
}

void ObjectInstance::Reuse(const engine::Vector3& position, const engine::Quaternion& rotation) {
    engine::SceneObject* copy = sceneObject.Get();
    if (copy == nullptr) return;
    copy->GetTransform().SetPosition(position);
    copy->GetTransform().SetRotation(rotation);
    // The PoolObject is told after the copy is placed but before it is switched on, so its reset
    // sees the new position while the copy is still inactive.
    if (hasPoolObjectComponent && poolObjectComponent) poolObjectComponent->OnObjectReuse();
    copy->SetActive(true);
}

void PoolManager::CreatePool(engine::SceneObject* templateObject, int poolSize) {
    if (templateObject == nullptr) return;
    const int key = templateObject->GetInstanceID();
    // The first call for a template wins: asking for 5 copies and later for 20 leaves a pool of 5.
    if (poolDictionary.count(key) != 0) return;
    if (poolSize > kMaxPoolSize) {
        engine::Log::Warning("Pool '" + templateObject->GetName() + "' asks for " + std::to_string(poolSize) +
                                 " copies; making " + std::to_string(kMaxPoolSize),
                             this);
        poolSize = kMaxPoolSize;
    }
    Pool& pool = poolDictionary[key];
    pool.name = templateObject->GetName();
    engine::SceneObject* holder =
        engine::SceneObject::Create(templateObject->GetName() + " pool", &GetTransform());
    for (int i = 0; i < poolSize; ++i) {
        engine::SceneObject* copy = engine::Instantiate(templateObject);
        // Copies made so far stay usable: if the third fails, the pool holds two.
        if (copy == nullptr) break;
        // A copy's first sound comes in the middle of a level (a hit, a death): its names and clips, the
        // same in every copy of the template, are made ready for the listener now.
        if (i == 0) {
            for (const engine::AudioSource* sound : copy->GetComponentsInChildren<engine::AudioSource>(true))
                sound->MakeReady();
        }
        auto record = ObjectInstance::Create(copy, key);
        record->SetParent(&holder->GetTransform());
        record->isFree = true;
        // Adds up over all pools, counting just the copies that have a PoolObject; StockReturns
        // passes on the sum.
        if (record->hasPoolObjectComponent) ++returnableCopies;
        // The plain pointer is queued before the record is moved into the vector, since the move
        // leaves the local one empty.
        pool.queue.push_back(record.get());
        pool.records.push_back(std::move(record));
    }
}

void PoolManager::StockReturns() const {
    PoolObject::StockReturns(returnableCopies);
}

ObjectInstance* PoolManager::Take(int key) {
    auto it = poolDictionary.find(key);
    if (it == poolDictionary.end()) return nullptr;
    Pool& pool = it->second;
    // A copy destroyed from outside (it should never be) leaves the pool for good rather than coming back
    // dead.
    while (!pool.queue.empty() && pool.queue.front()->SceneObject() == nullptr) {
        // The dead record stays in the records vector, so PoolSize still counts it.
        pool.queue.front()->isFree = false;
        pool.queue.pop_front();
    }
    if (pool.queue.empty()) {
        if (!pool.warnedEmpty) {
            engine::Log::Warning("Pool '" + pool.name + "' is empty: nothing to reuse", this);
            pool.warnedEmpty = true;
        }
        return nullptr;
    }
    ObjectInstance* record = pool.queue.front();
    pool.queue.pop_front();
    record->isFree = false;
    return record;
}

void PoolManager::EnqueueObject(ObjectInstance& instance) {
    // A second return of the same copy stops here; queued twice, it would be handed to two callers
    // at once.
    if (instance.isFree) return;
    auto it = poolDictionary.find(instance.GetPoolKey());
    if (it == poolDictionary.end()) return;
    instance.isFree = true;
    it->second.queue.push_back(&instance);
}

int PoolManager::FreeCount(const engine::SceneObject* templateObject) const {
    if (templateObject == nullptr) return -1;
    auto it = poolDictionary.find(templateObject->GetInstanceID());
    // With 3 copies and one out this gives 2, while PoolSize stays 3. A destroyed copy still in
    // the queue is counted until Take reaches it.
    return it == poolDictionary.end() ? -1 : static_cast<int>(it->second.queue.size());
}

int PoolManager::PoolSize(const engine::SceneObject* templateObject) const {
    if (templateObject == nullptr) return -1;
    auto it = poolDictionary.find(templateObject->GetInstanceID());
    return it == poolDictionary.end() ? -1 : static_cast<int>(it->second.records.size());
}
