// One merge recorded by a move: the cell that was run into (the merged turret takes its place) and the cell
// that ran into it. Holds references only; either cell may be destroyed before the move ends.
#pragma once

#include "platform/object/ref.h"
#include "turret_stack/turret_dash.h"

class Merges {
public:
    Merges(TurretDash* onePlatform, TurretDash* twoPlatform)
        : FirstPlatform(onePlatform), SecondPlatform(twoPlatform) {}

    engine::Ref<TurretDash> FirstPlatform;
    engine::Ref<TurretDash> SecondPlatform;
};
