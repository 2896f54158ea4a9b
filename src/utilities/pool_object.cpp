#include "utilities/pool_object.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/object/scene_object.h"
#include "platform/routine/routine.h"
#include "utilities/pool_manager.h"

TG_REGISTER_COMPONENT(PoolObject);

namespace {

engine::Routine ReturnAfter(PoolObject* self, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    // The routine dies with the copy's object being switched off, so reaching here means still out.
    self->Destroy();
}

}  // namespace

void PoolObject::Reflect(engine::FieldVisitor& f) {
    f.Field("poolParent", poolParent);
}

void PoolObject::SetPoolParent(engine::Transform* parent) {
    poolParent = parent;
}

bool PoolObject::IsInUse() const {
    const auto record = objectInstance.lock();
    return record && !record->isFree;
}

void PoolObject::Destroy() {
    const auto record = objectInstance.lock();
    // A copy that is already free (a bullet that hit and then left the view) must not be queued twice.
    if (!record || record->isFree) return;
    GetSceneObject().SetActive(false);
    if (poolParent) GetTransform().SetParent(poolParent.Get(), true);
    if (PoolManager* manager = PoolManager::Instance()) manager->EnqueueObject(*record);
}

void PoolObject::Destroy(float t) {
    if (destroyActivated) return;
    destroyActivated = true;
    engine::StartRoutine(*this, ReturnAfter(this, t));
}
