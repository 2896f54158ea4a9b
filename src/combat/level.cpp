/*
 * Only registers the component and binds its fields by name; those strings must match the keys in
 * the scene data or the values are not found.
 */
#include "combat/level.h"

#include "combat/enemy.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"

TG_REGISTER_COMPONENT(Level);

void Level::Reflect(engine::FieldVisitor& f) {
    f.Field("_path", _path);
    f.Field("_enemyCount", _enemyCount);
    f.Field("_enemy", _enemy);
    f.Field("_minEnemyStartPosition", _minEnemyStartPosition);
    f.Field("_maxEnemyStartPosition", _maxEnemyStartPosition);
    f.Field("_maxOffsetBlend", _maxOffsetBlend);
}
