/*
 * Draws the world bounds of a collider as wire lines. OnValidate looks the collider up, and
 * LateUpdate draws while gizmos are switched on.
 */
#include "utilities/collider_bounds_gizmo.h"

#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/render/debug_lines.h"

TG_REGISTER_COMPONENT(ColliderBoundsGizmo);

void ColliderBoundsGizmo::Reflect(engine::FieldVisitor& f) {
    f.Field("objCollider", objCollider);
    f.Field("isGet", isGet);
}

void ColliderBoundsGizmo::OnValidate() {
    if (isGet) return;
    objCollider = GetComponent<engine::Collider>();
    // Set even when no collider was found, so the lookup is not repeated until the flag is
    // cleared.
    isGet = true;
}

void ColliderBoundsGizmo::LateUpdate() {
    if (engine::DebugLines::Get().gizmos) DrawGizmos();
}

void ColliderBoundsGizmo::DrawGizmos() const {
    if (!objCollider) return;
    const engine::Aabb box = objCollider->Bounds();
    const engine::Color cyan{0, 1, 1, 1};
    engine::DebugLines& lines = engine::DebugLines::Get();
    // Bits 0, 1 and 2 of i pick max over min for x, y and z: corner 5 is max.x, min.y, max.z.
    auto corner = [&](int i) {
        return engine::Vector3{(i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                               (i & 4) ? box.max.z : box.min.z};
    };
    // Corners differing in one coordinate bit share an edge.
    for (int i = 0; i < 8; ++i) {
        for (int bit = 1; bit < 8; bit <<= 1) {
            // Drawing only from the corner whose bit is clear adds each edge once, four per axis.
            if ((i & bit) == 0) lines.Add(corner(i), corner(i | bit), 0, cyan);
        }
    }
}
