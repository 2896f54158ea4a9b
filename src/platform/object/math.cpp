/*
 * Builds, decomposes and blends rotations, and supplies the stepping, angle and wrapping helpers
 * used with them. Angles come in and go out in degrees, turning into radians only around the
 * trigonometric calls. NormalizeSafe guards the axis and forward inputs, and the quaternion Angle
 * sets the step fraction in RotateTowards. No function keeps state between calls.
 */
#include "platform/object/math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, NormalizeSafe(axis));
}

Quaternion Euler(const Vector3& degrees) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

static float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign, so -90 needs a full turn added to become 270; results within 1e-4 of
    // 360 then snap to 0.
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}

Vector3 EulerAngles(const Quaternion& qIn) {
    // Decompose R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm matrices are column-major: m[col][row].
    const float r12 = m[2][1];  // row 1, col 2
    float sx = -r12;
    // Rounding can push the value just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the z turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        // At x = 90 only y - z can be recovered: y = 30, z = 10 comes back as y = 20, z = 0.
        z = 0.0f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forwardIn, const Vector3& upIn) {
    Vector3 f = NormalizeSafe(forwardIn);
    if (glm::length(f) < 0.5f) return kIdentity;
    Vector3 r = glm::cross(upIn, f);
    // An up parallel to forward gives no right axis, so world up is crossed instead, or world
    // forward when f is nearly vertical.
    if (glm::length(r) < kEpsilon) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value; below about half a degree the
    // result is exactly 0, which RotateTowards takes as arrived.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - kEpsilon ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, t); }
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

template <typename V>
static V MoveTowardsImpl(const V& current, const V& target, float maxDistance) {
    const V delta = target - current;
    const float dist = glm::length(delta);
    // Returning the target here prevents overshoot; the zero test matters for a negative
    // maxDistance, where coinciding points would divide by zero.
    if (dist <= maxDistance || dist == 0.0f) return target;
    return current + delta / dist * maxDistance;
}
Vector3 MoveTowards(const Vector3& c, const Vector3& t, float d) { return MoveTowardsImpl(c, t, d); }
Vector2 MoveTowards(const Vector2& c, const Vector2& t, float d) { return MoveTowardsImpl(c, t, d); }
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vector3 NormalizeSafe(const Vector3& v) {
    const float len = glm::length(v);
    return len > kEpsilon ? v / len : Vector3{0};
}
Vector2 NormalizeSafe(const Vector2& v) {
    const float len = glm::length(v);
    return len > kEpsilon ? v / len : Vector2{0};
}
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
float Distance(const Vector2& a, const Vector2& b) { return glm::length(a - b); }

template <typename V>
static float AngleImpl(const V& a, const V& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}
float Angle(const Vector3& a, const Vector3& b) { return AngleImpl(a, b); }
float Angle(const Vector2& a, const Vector2& b) { return AngleImpl(a, b); }
float SignedAngle(const Vector2& from, const Vector2& to) {
    // Counter-clockwise is positive: (1, 0) to (0, 1) gives 90, and exactly opposite vectors give
    // +180.
    const float sign = (from.x * to.y - from.y * to.x) >= 0 ? 1.0f : -1.0f;
    return Angle(from, to) * sign;
}

float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }
// floor rounds down, so negatives wrap upward: Repeat(-30, 360) is 330.
float Repeat(float t, float length) { return std::clamp(t - std::floor(t / length) * length, 0.0f, length); }
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::abs(t - length);
}
float DeltaAngle(float current, float target) {
    // From 10 to 350 the wrapped difference is 340, which becomes -20, the shorter way.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}
bool Approximately(float a, float b) {
    // The fixed floor of 8e-6 matters near zero, where a purely relative tolerance would shrink to
    // nothing.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f * 8);
}

Matrix4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    // Scaling the rotation's columns makes the matrix scale first, then rotate, then translate.
    Matrix4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vector4(position, 1.0f);
    return m;
}

}  // namespace engine::math
