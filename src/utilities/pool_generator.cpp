/*
 * Start first has PoolManager build a pool for each entry that has a template, then gathers the
 * PoolObjects below its own object. The order matters: the copies exist only once CreatePool has
 * run. The gathered list is what the level-loading handler walks, so a copy made later is not sent
 * back by it.
 */
#include "utilities/pool_generator.h"

#include "core/game_c.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "utilities/pool_manager.h"

TG_REGISTER_COMPONENT(PoolGenerator);

void PoolGenerator::PoolData::Reflect(engine::FieldVisitor& f) {
    f.Field("name", name);
    f.Field("template", templateObject);
    f.Field("count", count, 0, PoolManager::kMaxPoolSize);
}

void PoolGenerator::Reflect(engine::FieldVisitor& f) {
    f.Field("pools", pools);
}

void PoolGenerator::OnValidate() {
    for (PoolData& data : pools)
        data.name = data.templateObject ? data.templateObject->GetSceneObject().GetName() : "";
}

void PoolGenerator::Start() {
    if (PoolManager* manager = PoolManager::Instance()) {
        for (const PoolData& data : pools) {
            if (data.templateObject) manager->CreatePool(&data.templateObject->GetSceneObject(), data.count);
        }
        manager->StockReturns();
    }
    poolObjects.clear();
    // The copies were switched off when pooled, so the search has to include inactive objects.
    for (PoolObject* p : GetSceneObject().GetComponentsInChildren<PoolObject>(true))
        poolObjects.emplace_back(p);
    if (GameC* game = GameC::Instance())
        game->OnLevelStartLoading.Subscribe(this, &PoolGenerator::GameC_OnLevelStartLoading);
}

void PoolGenerator::GameC_OnLevelStartLoading(int /*level*/) {
    for (const auto& p : poolObjects) {
        if (p) p->Destroy();
    }
}
