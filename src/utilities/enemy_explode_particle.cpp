#include "utilities/enemy_explode_particle.h"

#include "platform/component_registry.h"

TG_REGISTER_COMPONENT(EnemyExplodeParticle);
