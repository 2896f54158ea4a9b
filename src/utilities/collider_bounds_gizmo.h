// A cyan wire box at the world bounds of its collider, drawn through the engine's debug lines while gizmo
// drawing is on (`DebugLines::gizmos`, off in normal play). The collider is taken from its own object the
// first time its values are applied, unless one is set.
#pragma once

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/physics/collider.h"

class ColliderBoundsGizmo : public engine::Behaviour {
public:
    void OnValidate() override;
    void LateUpdate() override;
    void Reflect(engine::FieldVisitor& f) override;

    // Adds the box's twelve edges to this frame's debug lines.
    void DrawGizmos() const;

    engine::Ref<engine::Collider> objCollider;
    bool isGet = false;
};
