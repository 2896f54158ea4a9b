// What makes an object drawn: a mesh renderer or a skinned mesh renderer, with its shared material and the
// instance it owns once the game asks for one. The render world tests every renderer for visibility.
#pragma once

#include <memory>

#include "platform/object/component.h"
#include "platform/object/ref.h"
#include "platform/object/scene_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace engine {

class RenderWorld;

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }
    // Seen by at least one enabled camera at the last visibility pass.
    bool IsVisible() const { return visible; }

    // The designer's material, shared with every renderer that names it; none draws nothing.
    Material* SharedMaterial() const { return sharedMaterial.Get(); }
    void SetSharedMaterial(Material* m);
    // This renderer's own copy of the shared material, made on first use; none when there is no shared one.
    Material* GetMaterial();
    // Replaces what this renderer draws with `m` (dropping its own copy).
    void SetMaterial(Material* m) { SetSharedMaterial(m); }
    // The material the front-end draws: the instance when one was made, else the shared one.
    Material* DrawnMaterial() const { return instance ? instance.get() : sharedMaterial.Get(); }

    Bounds LocalBounds() const { return LocalBoundsOf(); }
    // Local bounds carried to the world, cached until the transform moves (a move alone shifts them).
    const Bounds& WorldBounds() const {
        const Transform& t = GetSceneObject().GetTransform();
        if (boundsOf == &t && boundsVersion == t.WorldVersion()) return worldBounds.box;
        return RemakeWorldBounds(t);
    }

    void Reflect(FieldVisitor& f) override;

protected:
    virtual Bounds LocalBoundsOf() const = 0;
    void InvalidateBounds() { boundsVersion = 0; }

private:
    friend class RenderWorld;
    const Bounds& RemakeWorldBounds(const Transform& t) const;
    bool enabled = true;
    bool visible = false;
    Ref<Material> sharedMaterial;
    std::unique_ptr<Material> instance;
    // The world box, with the transform's WorldVersion and AxesStamp it was made at: a new version with the
    // same stamp only moved, and shifts the box instead of making it again.
    mutable PlacedBounds worldBounds;
    mutable unsigned boundsVersion = 0;
    mutable uint64_t boundsAxes = 0;
    mutable const Transform* boundsOf = nullptr;
    RenderWorld* home = nullptr;
    size_t slot = 0;
};

class MeshRenderer : public Renderer {
public:
    PrimitiveType mesh = PrimitiveType::Cube;
    void SetMesh(PrimitiveType m) {
        mesh = m;
        InvalidateBounds();
    }
    void Reflect(FieldVisitor& f) override;

protected:
    Bounds LocalBoundsOf() const override;
};

// A deforming mesh: its bounds are designer-set (they enclose every pose), not taken from the mesh.
class SkinnedMeshRenderer : public Renderer {
public:
    PrimitiveType mesh = PrimitiveType::Capsule;
    Bounds localBounds{Vector3{0}, Vector3{0.5f, 1, 0.5f}};
    void SetLocalBounds(const Bounds& b) {
        localBounds = b;
        InvalidateBounds();
    }
    void Reflect(FieldVisitor& f) override;

protected:
    Bounds LocalBoundsOf() const override { return localBounds; }
};

}  // namespace engine
