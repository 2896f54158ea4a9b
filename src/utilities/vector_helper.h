// Distance tests and random points around a centre, on the engine's seeded random source.
#pragma once

#include "platform/object/math.h"

class VectorHelper {
public:
    // Squared distance below distance squared.
    static bool InRange(engine::Vector2 a, engine::Vector2 b, float distance);
    static bool InRange(engine::Vector3 a, engine::Vector3 b, float distance);
    static float SqrDistance(engine::Vector2 a, engine::Vector2 b);
    static float SqrDistance(engine::Vector3 a, engine::Vector3 b);
    // to - from, not normalised.
    static engine::Vector2 Direction(engine::Vector2 from, engine::Vector2 to) { return to - from; }
    static engine::Vector3 Direction(engine::Vector3 from, engine::Vector3 to) { return to - from; }

    // A random direction in the plane times a radius drawn uniformly between minRadius and maxRadius.
    static engine::Vector2 RandomPositionInCircle2D(float maxRadius, float minRadius = 0);
    // The same point laid on the ground: (p.x, y, p.y), plus `center` when given.
    static engine::Vector3 RandomPositionInCircle(float maxRadius, float minRadius = 0, int y = 0);
    static engine::Vector3 RandomPositionInCircle(engine::Vector3 center, float maxRadius,
                                                  float minRadius = 0, int y = 0);
    // A random direction in space times a radius drawn uniformly between minRadius and maxRadius.
    static engine::Vector3 RandomPositionInSphere(float maxRadius, float minRadius = 0);
    static engine::Vector3 RandomPositionInSphere(engine::Vector3 center, float maxRadius,
                                                  float minRadius = 0);
};
