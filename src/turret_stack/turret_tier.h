// The five turret levels and the marker past the last one. A turret whose next tier is MaxTier never merges,
// and MaxTier has no model.
#pragma once

#include "platform/object/field_visitor.h"

enum class TurretTier { TierOne = 0, TierTwo = 1, TierThree = 2, TierFour = 3, TierFive = 4, MaxTier = 5 };
TG_ENUM_NAMES(TurretTier, "TierOne", "TierTwo", "TierThree", "TierFour", "TierFive", "MaxTier")
