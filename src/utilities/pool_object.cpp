#include "utilities/pool_object.h"

#include <algorithm>
#include <vector>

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

void PoolObject::StockReturns(int copies) {
    // Frames made and dropped together stay in the block pool's list for their size, kept there for the
    // next delayed returns to take: each copy has at most one pending, so this many are ever out at once.
    std::vector<engine::Routine> frames;
    frames.reserve(static_cast<size_t>(std::max(copies, 0)));
    for (int i = 0; i < copies; ++i)
        frames.push_back(ReturnAfter(nullptr, 0));
}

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
