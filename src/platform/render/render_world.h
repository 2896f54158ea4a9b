// The model of what is drawn: every renderer and camera of the running game, the scene-wide settings
// (render settings, quality, screen), and the visibility pass. Owned by the Engine; the front-end
// reads it after each Tick.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/object/ref.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"

namespace engine {

class Engine;

class RenderWorld {
public:
    explicit RenderWorld(Engine& /*owner*/) {}
    ~RenderWorld();
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    // Frame entry, after the after-update hooks: each enabled renderer of an active object is tested against
    // each enabled camera's frustum; a change raises became-visible / became-invisible on the enabled
    // behaviours of the renderer's object. A renderer whose object is switched off stops being visible
    // without a call (its behaviours are off too), so it reports visible again once it is seen after
    // switching on.
    void UpdateVisibility();

    // First enabled camera tagged "MainCamera" on an active object, in creation order; nullptr if none.
    Camera* MainCamera() const;
    // Live cameras in creation order, enabled or not.
    const std::vector<Camera*>& Cameras() const { return cameras; }
    // Live renderers, in no particular order.
    const std::vector<Renderer*>& Renderers() const { return renderers; }

    RenderSettings& Settings() { return settings; }
    QualitySettings& Quality() { return quality; }
    ScreenState& ScreenInfo() { return screen; }

    // Called by renderers and cameras as they are made and freed.
    void AddRenderer(Renderer& r);
    void RemoveRenderer(Renderer& r);
    void AddCamera(Camera& c);
    void RemoveCamera(Camera& c);

private:
    struct Change {
        Ref<Renderer> renderer;
        bool visible;
    };
    void Deliver(const Change& change);
    // A camera's six planes laid out plane by plane (in rows of eight, for alignment), with the normals'
    // absolute values worked out once per frame, so the per-renderer test runs over the planes side by side;
    // same arithmetic, in the same order, as Frustum::Intersects.
    struct PackedFrustum {
        alignas(32) float nx[8], ny[8], nz[8], w[8], ax[8], ay[8], az[8];
        explicit PackedFrustum(const Frustum& f);
        bool Intersects(const Bounds& box) const;
    };

    // Tests one renderer of an active object; true when its state changed.
    bool Judge(Renderer& r);
    // Every renderer, and the list of those on active objects for the frames after.
    void FullPass();
    void ActivePass();

    std::vector<Renderer*> renderers;
    // The renderers on active, live objects at the last full pass, in the order of `renderers`. Good while
    // no object was switched, re-parented or destroyed (the activity counter) and no renderer was made or
    // freed: every other renderer is then known to be unseen, and most frames walk only these.
    std::vector<Renderer*> onActive;
    uint64_t listedActivity = UINT64_MAX;
    bool listStale = true;
    std::vector<Camera*> cameras;
    std::vector<PackedFrustum> frusta;  // kept between frames to spare the allocation
    std::vector<Change> changes;
    std::vector<Behaviour*> targets;
    RenderSettings settings;
    QualitySettings quality;
    ScreenState screen;
};

}  // namespace engine
