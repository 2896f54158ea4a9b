// Marks the pooled model of the effect of a new turret (merge or purchase), at the turret; every use returns
// it to its pool 1 second after taking it.
#pragma once

#include "utilities/pool_object.h"

class MergeVFX : public PoolObject {};
