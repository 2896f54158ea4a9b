/*
 * Turns a collider's local box or sphere into world space and answers whether two such shapes
 * overlap or a ray hits one. The factories fold the matrix's scale into half extents or radius, so
 * the tests below work on unit axes and never see the matrix. ShapesOverlap and RayShape choose a
 * routine by kind, and nothing is kept between calls. Overlap tests demand more than kContactSlop
 * of penetration, while ray tests use no slop. A ray test writes its hit only just before
 * returning true.
 */
#include "platform/physics/physics_shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool BoxBox(const WorldShape& a, const WorldShape& b) {
    // The physics world tests unrotated pairs on their bounds alone; this must give the same answer.
    if (a.aligned && b.aligned) return AlignedBoxesOverlap(a.Bounds(), b.Bounds());
    // Separating axes: 3 + 3 face normals, 9 edge crossings. R[i][j] = a.axis[i] . b.axis[j].
    float r[3][3];
    float absR[3][3];
    const Vector3 d = b.center - a.center;
    float t[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            // The padding favours overlap: for nearly parallel edges both sides of the crossing
            // test approach zero, and rounding alone could otherwise separate boxes that meet.
            absR[i][j] = std::fabs(r[i][j]) + 1e-6f;
        }
        t[i] = glm::dot(d, a.axis[i]);
    }
    const float* ha = &a.half.x;
    const float* hb = &b.half.x;
    for (int i = 0; i < 3; ++i) {
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        // A unit cube turned 90 degrees about y, centred 1 away from an unrotated one, gives 1 >=
        // 0.5 + 0.5 - 0.0001, so touching faces stay apart.
        if (std::fabs(t[i]) >= ha[i] + rb - kContactSlop) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) >= ra + hb[j] - kContactSlop) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // Axis a_i x b_j has length sin(angle); compare in its own units.
            const float len = std::sqrt(std::max(0.0f, 1.0f - r[i][j] * r[i][j]));
            if (len < 1e-4f) continue;  // parallel edges: covered by the face axes
            // The crossing axis is perpendicular to a_i and b_j, so only the other two half
            // extents of each box reach along it.
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(tl) >= ra + rb - kContactSlop * len) return false;
        }
    }
    return true;
}

float BoxPointDistanceSquared(const WorldShape& box, const Vector3& p) {
    const Vector3 d = p - box.center;
    float sum = 0;
    for (int i = 0; i < 3; ++i) {
        // Negative while the point lies within this pair of faces, so a point inside the box ends
        // with a sum of 0.
        const float excess = std::fabs(glm::dot(d, box.axis[i])) - box.half[i];
        if (excess > 0) sum += excess * excess;
    }
    return sum;
}

bool SphereBox(const WorldShape& s, const WorldShape& box) {
    const float reach = s.radius - kContactSlop;
    // Without this, squaring a negative reach would turn it positive and let a tiny sphere
    // overlap.
    if (reach <= 0) return false;
    return BoxPointDistanceSquared(box, s.center) < reach * reach;
}

bool RayBox(const Vector3& origin, const Vector3& dir, float maxDistance, const WorldShape& b,
            RayShapeHit& hit) {
    const Vector3 rel = origin - b.center;
    float tEnter = -INFINITY;
    float tExit = INFINITY;
    int enterAxis = -1;
    float enterSign = 0;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const float o = glm::dot(rel, b.axis[i]);
        const float v = glm::dot(dir, b.axis[i]);
        const float h = b.half[i];
        // Strict, so a ray starting exactly on a face is not inside and can hit at distance 0.
        if (!(std::fabs(o) < h)) inside = false;
        // Parallel to these faces: dividing by v would be meaningless, so the ray misses unless it
        // starts between them or on one.
        if (std::fabs(v) < 1e-12f) {
            if (std::fabs(o) > h) return false;
            continue;
        }
        // With half extent 1, a ray from -3 along +x enters at t0 = 2 and leaves at t1 = 4, with
        // normal -x.
        float t0 = (-h - o) / v;
        float t1 = (h - o) / v;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = i;
            enterSign = v > 0 ? -1.0f : 1.0f;
        }
        tExit = std::min(tExit, t1);
        // The ray left one pair of faces before entering another. Equality passes, which is what
        // makes a grazed edge count.
        if (tEnter > tExit) return false;
    }
    if (inside || tExit < 0) return false;
    const float t = std::max(tEnter, 0.0f);
    if (t > maxDistance) return false;
    hit.distance = t;
    hit.normal = enterAxis >= 0 ? b.axis[enterAxis] * enterSign : -dir;
    return true;
}

bool RaySphere(const Vector3& origin, const Vector3& dir, float maxDistance, const WorldShape& s,
               RayShapeHit& hit) {
    const Vector3 oc = origin - s.center;
    // Constant term of t*t + 2bt + c = 0, which holds only for a unit dir. From 3 away, straight
    // at a sphere of radius 1: c = 8, b = -3, disc = 1, t = 2.
    const float c = glm::dot(oc, oc) - s.radius * s.radius;
    if (c < 0) return false;  // starts inside
    const float b = glm::dot(oc, dir);
    if (b > 0) return false;  // pointing away
    const float disc = b * b - c;
    if (disc < 0) return false;
    const float t = std::max(-b - std::sqrt(disc), 0.0f);
    if (t > maxDistance) return false;
    hit.distance = t;
    hit.normal = math::NormalizeSafe(origin + dir * t - s.center);
    return true;
}

}  // namespace

WorldShape WorldShape::Box(const Matrix4& m, const Vector3& center, const Vector3& size) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = WorldCenter(m, center);
    const Vector3 fallback[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        const Vector3 column(m[i]);
        const float len = glm::length(column);
        // An axis scaled to nothing has no direction to normalize; a world axis stands in and the
        // half extent collapses to about 0.
        s.axis[i] = len > 1e-12f ? column / len : fallback[i];
        s.half[i] = std::fabs(size[i]) * 0.5f * len;
        // The absolute value lets mirrored axes and half turns count as aligned, since the box
        // covers the same space. A quarter turn swaps axes and does not.
        s.aligned = s.aligned && std::fabs(s.axis[i][i]) >= 1.0f - 1e-7f;
    }
    return s;
}

WorldShape WorldShape::Sphere(const Matrix4& m, const Vector3& center, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = WorldCenter(m, center);
    // A sphere stays a sphere under uneven scale: radius 0.5 scaled by (1, 2, 1) becomes 1.
    const float scale = std::max(glm::length(Vector3(m[0])),
                                 std::max(glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))));
    s.radius = std::fabs(radius) * scale;
    return s;
}

Vector3 WorldShape::Extent() const {
    if (kind == ShapeKind::Sphere) return Vector3(radius);
    // Sums each half axis's reach along the world axes: a unit cube turned 45 degrees about y
    // reaches about 0.707 in x and z.
    return glm::abs(axis[0]) * half.x + glm::abs(axis[1]) * half.y + glm::abs(axis[2]) * half.z;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return BoxBox(a, b);
    if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) {
        const float reach = a.radius + b.radius - kContactSlop;
        const Vector3 d = a.center - b.center;
        // As in SphereBox, reach must be positive before it is squared.
        return reach > 0 && glm::dot(d, d) < reach * reach;
    }
    return a.kind == ShapeKind::Sphere ? SphereBox(a, b) : SphereBox(b, a);
}

bool RayShape(const Vector3& origin, const Vector3& direction, float maxDistance, const WorldShape& s,
              RayShapeHit& hit) {
    return s.kind == ShapeKind::Box ? RayBox(origin, direction, maxDistance, s, hit)
                                    : RaySphere(origin, direction, maxDistance, s, hit);
}

}  // namespace engine
