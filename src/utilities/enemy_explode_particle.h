// Marks the pooled model of the enemy death burst, 1 unit above the enemy; every use returns it to its pool 1
// second after taking it.
#pragma once

#include "utilities/pool_object.h"

class EnemyExplodeParticle : public PoolObject {};
