/*
 * Enters each renderer in the current engine's render world, manages its own material copy and
 * refreshes its cached world box. WorldBounds comes here only when the transform or its version
 * differs from the cached one. Subclasses supply the local box.
 */
#include "platform/render/renderer.h"

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/render/render_world.h"

namespace engine {

TG_REGISTER_COMPONENT(MeshRenderer);
TG_REGISTER_COMPONENT(SkinnedMeshRenderer);

// With no current engine, home stays null and the destructor skips the removal.
Renderer::Renderer() {
    if (Engine* e = Engine::TryCurrent()) e->Render().AddRenderer(*this);
}

Renderer::~Renderer() {
    if (home != nullptr) home->RemoveRenderer(*this);
}

void Renderer::SetSharedMaterial(Material* m) {
    sharedMaterial = m;
    instance.reset();
}

Material* Renderer::GetMaterial() {
    Material* shared = sharedMaterial.Get();
    // Checked before the null test, so an existing instance outlives the shared material.
    if (instance) return instance.get();
    if (shared == nullptr) return nullptr;
    instance = std::make_unique<Material>(*shared, true);
    return instance.get();
}

const Bounds& Renderer::RemakeWorldBounds(const Transform& t) const {
    const Matrix4& m = t.LocalToWorldMatrix();
    const uint64_t axes = t.AxesStamp();
    // Version 0 means the local box may have changed, which the axes stamp cannot show, so
    // shifting is not enough.
    if (boundsOf == &t && boundsVersion != 0 && boundsAxes == axes) {
        worldBounds.Move(m[3]);
    } else {
        worldBounds.Make(LocalBoundsOf(), m);
        boundsAxes = axes;
        boundsOf = &t;
    }
    boundsVersion = t.WorldVersion();
    return worldBounds.box;
}

void Renderer::Reflect(FieldVisitor& f) {
    f.Field("enabled", enabled);
    Ref<Material> before = sharedMaterial;
    f.Field("sharedMaterial", sharedMaterial);
    // Visiting without changing the material keeps the instance.
    if (!(before == sharedMaterial)) instance.reset();
}

void MeshRenderer::Reflect(FieldVisitor& f) {
    Renderer::Reflect(f);
    f.Field("mesh", mesh);
    // The visitor may write mesh directly, bypassing SetMesh.
    InvalidateBounds();
}

Bounds MeshRenderer::LocalBoundsOf() const {
    const Mesh* m = Mesh::Primitive(mesh);
    return m != nullptr ? m->LocalBounds() : Bounds{};
}

void SkinnedMeshRenderer::Reflect(FieldVisitor& f) {
    Renderer::Reflect(f);
    f.Field("mesh", mesh);
    f.Field("localBounds", localBounds);
    InvalidateBounds();
}

}  // namespace engine
