// One coin of the coin animator's flights, pooled like the combat effects. Every take from its pool starts a
// new flight; a coin given back (landed, or swept home when a level starts loading) stops moving at once.
#pragma once

#include "utilities/pool_object.h"

class FlyingCoin : public PoolObject {
public:
    void OnObjectReuse() override;
    void OnDisable() override;

    // Grows with every take: a flight that took the coin under another number no longer owns it.
    unsigned Flight() const { return flight; }

private:
    unsigned flight = 0;
};
