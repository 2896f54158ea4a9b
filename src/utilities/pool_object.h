// Base of every poolable object (bullets, effects, coins): knows its pool record and how to give itself back,
// now or after a delay. Lives on the pooled copy; the pool manager owns the record.
#pragma once

#include <memory>

#include "platform/object/component.h"
#include "platform/object/ref.h"

namespace engine {
class Transform;
}

class ObjectInstance;

class PoolObject : public engine::Behaviour {
public:
    void Reflect(engine::FieldVisitor& f) override;

    // Back to the pool now: switched off, under its holder, queued. Nothing when it is already free.
    void Destroy();
    // Back to the pool after `t` seconds of game time. Ignored while an earlier delayed return is pending;
    // switching the copy off earlier cancels the pending one.
    void Destroy(float t);
    // Makes sure `copies` delayed returns can be pending at once without reaching the heap: the pool
    // manager calls it with all its copies once its pools are made, so a level's first crowded volley finds
    // the routine frames ready.
    static void StockReturns(int copies);
    // Called by the pool each time the copy is taken out.
    virtual void OnObjectReuse() { destroyActivated = false; }

    void SetObjectInstance(const std::shared_ptr<ObjectInstance>& record) { objectInstance = record; }
    void SetPoolParent(engine::Transform* parent);
    engine::Transform* PoolParent() const { return poolParent.Get(); }
    bool DestroyActivated() const { return destroyActivated; }
    // Out of its pool now (false for a copy that belongs to no pool).
    bool IsInUse() const;

private:
    bool destroyActivated = false;
    engine::Ref<engine::Transform> poolParent;
    // The record lives with its pool; a pool that went away leaves none here.
    std::weak_ptr<ObjectInstance> objectInstance;
};
