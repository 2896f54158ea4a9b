// Makes the designer's pools when the game starts and sends every pooled copy still out back to its pool
// whenever a level starts loading. Must sit on the pool manager's object or above it.
#pragma once

#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "utilities/pool_object.h"

class PoolGenerator : public engine::Behaviour {
public:
    // One pool of the list: the template and how many copies it gets.
    struct PoolData {
        std::string name;  // kept equal to the template's name, empty without one
        engine::Ref<PoolObject> templateObject;
        int count = 0;
        void Reflect(engine::FieldVisitor& f);
    };

    void Start() override;
    void OnValidate() override;
    void Reflect(engine::FieldVisitor& f) override;

    std::vector<PoolData> pools;
    const std::vector<engine::Ref<PoolObject>>& PoolObjects() const { return poolObjects; }

private:
    void GameC_OnLevelStartLoading(int level);

    std::vector<engine::Ref<PoolObject>> poolObjects;
};
