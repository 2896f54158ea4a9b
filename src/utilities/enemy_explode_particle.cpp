/*
 * Registers a component that adds nothing of its own to PoolObject.
 */
#include "utilities/enemy_explode_particle.h"

#include "platform/object/component_registry.h"

TG_REGISTER_COMPONENT(EnemyExplodeParticle);
