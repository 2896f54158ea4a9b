#include "platform/render/render_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine.h"
#include "platform/object/scene_object.h"
#include "platform/object/float_lanes.h"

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
    listStale = true;
}

void RenderWorld::RemoveRenderer(Renderer& r) {
    const size_t i = r.slot;
    if (i >= renderers.size() || renderers[i] != &r) return;
    renderers[i] = renderers.back();
    renderers[i]->slot = i;
    renderers.pop_back();
    r.home = nullptr;
    listStale = true;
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

RenderWorld::PackedFrustum::PackedFrustum(const Frustum& f) {
    for (int i = 0; i < 8; ++i) {
        // Lanes 6 and 7 repeat planes 4 and 5, so every lane's answer counts and none changes the result.
        const Vector4 p = f.planes[static_cast<size_t>(i < 6 ? i : i - 2)];
        nx[i] = p.x;
        ny[i] = p.y;
        nz[i] = p.z;
        w[i] = p.w;
        ax[i] = std::abs(p.x);
        ay[i] = std::abs(p.y);
        az[i] = std::abs(p.z);
    }
}

bool RenderWorld::PackedFrustum::Intersects(const Bounds& box) const {
    using lanes::Lanes, lanes::Load;
    const Vector3 c = box.center, e = box.extents;
    lanes::Mask ok[2];
    for (int h = 0; h < 2; ++h) {
        const int i = h * 4;
        const Lanes dist = Load(nx + i) * c.x + Load(ny + i) * c.y + Load(nz + i) * c.z + Load(w + i);
        const Lanes radius = Load(ax + i) * e.x + Load(ay + i) * e.y + Load(az + i) * e.z;
        ok[h] = dist + radius >= 0;
    }
    // Inside every plane when every lane of both halves is all ones.
    const lanes::Mask both = ok[0] & ok[1];
    uint64_t words[2];
    std::memcpy(words, &both, sizeof words);
    return (words[0] & words[1]) == ~uint64_t{0};
}

bool RenderWorld::Judge(Renderer& r) {
    bool seen = false;
    if (r.enabled) {
        const Bounds& box = r.WorldBounds();
        for (const PackedFrustum& f : frusta) {
            if (f.Intersects(box)) {
                seen = true;
                break;
            }
        }
    }
    if (seen == r.visible) return false;
    r.visible = seen;
    return true;
}

void RenderWorld::FullPass() {
    onActive.clear();
    for (Renderer* r : renderers) {
        // Most renderers sit switched off in pools: one flag read passes them by (a destroyed one is
        // still in memory until the frame's end, and is never visible once its object is off).
        const SceneObject& o = r->GetSceneObject();
        if (!r->visible && !o.ActiveInHierarchy()) continue;
        if (r->IsDestroyed()) continue;
        if (!o.ActiveInHierarchy()) {
            r->visible = false;  // its behaviours are off too: nobody is told
            continue;
        }
        onActive.push_back(r);
        if (Judge(*r)) changes.push_back({Ref<Renderer>(r), r->visible});
    }
}

void RenderWorld::ActivePass() {
    for (Renderer* r : onActive) {
        if (Judge(*r)) changes.push_back({Ref<Renderer>(r), r->visible});
    }
}

void RenderWorld::UpdateVisibility() {
    frusta.clear();
    for (const Camera* c : cameras) {
        if (!c->IsDestroyed() && c->IsActiveAndEnabled()) frusta.emplace_back(c->WorldFrustum());
    }
    changes.clear();
    // Read before the hooks run: what they switch on or off moves the counter past it.
    const uint64_t activity = SceneObject::ActivityChanges();
    if (listStale || activity != listedActivity) {
        FullPass();
        listedActivity = activity;
        listStale = false;
    } else {
        ActivePass();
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
