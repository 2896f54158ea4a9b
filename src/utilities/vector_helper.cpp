/*
 * Compares distances by their squares and builds random points from an angle and a radius. The
 * overloads with a centre add it to a point drawn around the origin. Each draw advances the shared
 * random source, so changing the number or order of draws changes what a given seed produces.
 */
#include "utilities/vector_helper.h"

#include <cmath>

#include "platform/object/random.h"

using engine::Vector2;
using engine::Vector3;

bool VectorHelper::InRange(Vector2 a, Vector2 b, float distance) {
    // Strictly less, so a point exactly at the limit is out: (0, 0) and (3, 4) at distance 5 give
    // 25 < 25, false.
    return SqrDistance(a, b) < distance * distance;
}
bool VectorHelper::InRange(Vector3 a, Vector3 b, float distance) {
    return SqrDistance(a, b) < distance * distance;
}

float VectorHelper::SqrDistance(Vector2 a, Vector2 b) {
    const Vector2 d = b - a;
    return glm::dot(d, d);
}
float VectorHelper::SqrDistance(Vector3 a, Vector3 b) {
    const Vector3 d = b - a;
    return glm::dot(d, d);
}

Vector2 VectorHelper::RandomPositionInCircle2D(float maxRadius, float minRadius) {
    engine::Random& random = engine::Random::Get();
    const float angle = random.Range(0.0f, 2.0f * glm::pi<float>());
    // A uniform radius crowds points towards the middle: with minRadius 0, half of them fall
    // within half the radius, a quarter of the area.
    const float radius = random.Range(minRadius, maxRadius);
    return Vector2{std::cos(angle), std::sin(angle)} * radius;
}

Vector3 VectorHelper::RandomPositionInCircle(float maxRadius, float minRadius, int y) {
    const Vector2 p = RandomPositionInCircle2D(maxRadius, minRadius);
    return {p.x, static_cast<float>(y), p.y};
}

Vector3 VectorHelper::RandomPositionInCircle(Vector3 center, float maxRadius, float minRadius, int y) {
    // The height is added to the centre's: centre y 2 with y 1 gives 3.
    return center + RandomPositionInCircle(maxRadius, minRadius, y);
}

Vector3 VectorHelper::RandomPositionInSphere(float maxRadius, float minRadius) {
    engine::Random& random = engine::Random::Get();
    // Uniform height and angle around it give directions spread evenly over the sphere.
    const float z = random.Range(-1.0f, 1.0f);
    const float angle = random.Range(0.0f, 2.0f * glm::pi<float>());
    // The ring is the unit sphere's radius at height z: z 0.6 gives 0.8. The clamp keeps the
    // square root from a negative argument.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float radius = random.Range(minRadius, maxRadius);
    return Vector3{ring * std::cos(angle), ring * std::sin(angle), z} * radius;
}

Vector3 VectorHelper::RandomPositionInSphere(Vector3 center, float maxRadius, float minRadius) {
    return center + RandomPositionInSphere(maxRadius, minRadius);
}
