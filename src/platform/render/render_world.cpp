#include "platform/render/render_world.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/object/scene_object.h"

namespace engine {

RenderWorld::~RenderWorld() {
    // Objects normally go first; any left behind must not call back into a freed world.
    for (Renderer* r : renderers)
        r->home = nullptr;
    for (Camera* c : cameras)
        c->home = nullptr;
}

void RenderWorld::AddRenderer(Renderer& r) {
    r.home = this;
    r.slot = renderers.size();
    renderers.push_back(&r);
}

void RenderWorld::RemoveRenderer(Renderer& r) {
    const size_t i = r.slot;
    if (i >= renderers.size() || renderers[i] != &r) return;
    renderers[i] = renderers.back();
    renderers[i]->slot = i;
    renderers.pop_back();
    r.home = nullptr;
}

void RenderWorld::AddCamera(Camera& c) {
    c.home = this;
    cameras.push_back(&c);
}

void RenderWorld::RemoveCamera(Camera& c) {
    std::erase(cameras, &c);
    c.home = nullptr;
}

Camera* RenderWorld::MainCamera() const {
    for (Camera* c : cameras) {
        if (!c->IsDestroyed() && c->IsActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

void RenderWorld::UpdateVisibility() {
    frusta.clear();
    for (const Camera* c : cameras) {
        if (!c->IsDestroyed() && c->IsActiveAndEnabled()) frusta.push_back(c->WorldFrustum());
    }
    changes.clear();
    for (Renderer* r : renderers) {
        if (r->IsDestroyed()) continue;
        const bool objectActive = r->GetSceneObject().ActiveInHierarchy();
        bool seen = false;
        if (objectActive && r->enabled) {
            const Bounds& box = r->WorldBounds();
            for (const Frustum& f : frusta) {
                if (f.Intersects(box)) {
                    seen = true;
                    break;
                }
            }
        }
        if (seen == r->visible) continue;
        r->visible = seen;
        if (objectActive) changes.push_back({Ref<Renderer>(r), seen});
    }
    // Hooks run after the pass so that what they switch on or off is judged next frame, never half-way.
    for (const Change& c : changes)
        Deliver(c);
    changes.clear();
}

void RenderWorld::Deliver(const Change& change) {
    Renderer* r = change.renderer.Get();
    if (r == nullptr || !r->GetSceneObject().ActiveInHierarchy()) return;
    // Hooks may add or remove components: walk a copy, kept between calls so that a frame allocates nothing.
    targets.clear();
    r->GetSceneObject().GetComponents(targets);
    for (Behaviour* b : targets) {
        if (b->IsDestroyed() || !b->IsActiveAndEnabled()) continue;
        if (change.visible)
            b->OnBecameVisible();
        else
            b->OnBecameInvisible();
    }
}

}  // namespace engine
