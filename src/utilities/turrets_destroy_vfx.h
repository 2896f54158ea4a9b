// Marks the pooled model of the effect of a turret an enemy destroyed, at the turret; every use returns it to
// its pool 1 second after taking it.
#pragma once

#include "utilities/pool_object.h"

class TurretsDestroyVFX : public PoolObject {};
