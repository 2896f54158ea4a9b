/*
 * Fits root overlay canvases to the screen and finds which canvas above an object governs its root
 * and its sorting. FitToScreen gathers the scaler's settings, asks ScaleFor for a factor when they
 * or the screen changed, then sizes and places the rect so that, once scaled, it covers the
 * screen. Both canvas searches walk the same chain of canvases, nearest first.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace engine {

TG_REGISTER_COMPONENT(Canvas);
TG_REGISTER_COMPONENT(CanvasScaler);

Canvas::Canvas() {
    if (Engine* e = Engine::TryCurrent()) e->Events().AddCanvas(*this);
}

Canvas::~Canvas() {
    // Goes through home, so destruction does not need a current engine.
    if (home != nullptr) home->RemoveCanvas(*this);
}

Canvas* Canvas::RootCanvas() {
    const uint64_t activity = SceneObject::ActivityChanges(), components = SceneObject::LayerOrComponentChanges();
    // The cached root holds only while both scene-wide counters stand still; any change of
    // activity, layer or components makes the next call walk the chain again.
    if (rootCache != nullptr && rootActivity == activity && rootComponents == components) return rootCache;
    // The outermost enabled one above this object (a second canvas on this object does not count).
    Canvas* root = this;
    // Later links are further out, so the last match wins. With none, the canvas is its own root,
    // even when disabled.
    for (const auto& link : canvasesAbove.For(GetTransform())) {
        Canvas* c = link.component.Get();
        if (link.steps > 0 && c->IsEnabled()) root = c;
    }
    rootCache = root;
    rootActivity = activity;
    rootComponents = components;
    return root;
}

Canvas* Canvas::SortingCanvas() {
    // The nearest enabled canvas that overrides the sorting or is a root: one with no enabled canvas above
    // it, which in the chain (one canvas per object, nearest first) is one at or past the outermost enabled.
    const auto& links = canvasesAbove.For(GetTransform());
    size_t outermost = 0;
    for (size_t i = 0; i < links.size(); ++i) {
        if (links[i].component.Get()->IsEnabled()) outermost = i;
    }
    // With enabled canvases at links 0 and 2, link 2 is chosen unless link 0 overrides the
    // sorting. If none is enabled, outermost stays 0 but the check here refuses it, and this
    // canvas is returned.
    for (size_t i = 0; i < links.size(); ++i) {
        Canvas* c = links[i].component.Get();
        if (c->IsEnabled() && (c->overrideSorting || i == outermost)) return c;
    }
    return this;
}

RectTransform* Canvas::GetRectTransform() const {
    return SceneObject::As<RectTransform>(&GetTransform());
}

void Canvas::FitToScreen(int screenWidth, int screenHeight) {
    RectTransform* rt = GetRectTransform();
    if (renderMode != RenderMode::ScreenSpaceOverlay || rt == nullptr || !IsRootCanvas()) {
        scaleFactor = 1;
        return;
    }
    rt->FittedByCanvas();
    const auto* scaler = GetComponent<CanvasScaler>();
    // Must hold everything ScaleFor reads, or a changed setting would keep the old factor.
    ScaleInputs inputs{screenWidth, screenHeight, scaler != nullptr};
    if (scaler != nullptr) {
        inputs.mode = scaler->uiScaleMode;
        inputs.reference = scaler->referenceResolution;
        inputs.match = scaler->matchWidthOrHeight;
        inputs.constant = scaler->scaleFactor;
    }
    // The logarithms are the dear part of a fit, and the screen almost never changes.
    if (!(inputs == scaledFor)) {
        scaleCache = scaler != nullptr ? scaler->ScaleFor(screenWidth, screenHeight) : 1.0f;
        scaledFor = inputs;
    }
    scaleFactor = scaleCache;
    const Vector2 screen{static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    rt->SetAnchorMin(Vector2{0});
    rt->SetAnchorMax(Vector2{0});
    rt->SetPivot(Vector2{0.5f});
    // A 1920 by 1080 screen at factor 2 gives a rect of 960 by 540, which the local scale brings
    // back to full size. ScaleFor returns only positive finite factors, so the division holds.
    rt->SetSizeDelta(screen / scaleFactor);
    if (rt->LocalScale() != Vector3{scaleFactor, scaleFactor, 1})
        rt->SetLocalScale({scaleFactor, scaleFactor, 1});
    if (rt->LocalRotation() != math::kIdentity) rt->SetLocalRotation(math::kIdentity);
    const Vector3 centre{screen * 0.5f, 0};
    if (rt->LocalPosition() != centre) rt->SetLocalPosition(centre);
}

void Canvas::OnEnable() {
    if (const Engine* e = Engine::TryCurrent()) FitToScreen(e->ScreenWidth(), e->ScreenHeight());
    raycastTargets.MakeRoom(GetTransform());
}

void Canvas::Reflect(FieldVisitor& f) {
    f.Field("renderMode", renderMode);
    f.Field("sortingOrder", sortingOrder);
    f.Field("overrideSorting", overrideSorting);
    // The canvas's scaleFactor is left out because FitToScreen works it out.
    f.Field("worldCamera", worldCamera);
}

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const {
    float s = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 &&
        referenceResolution.y > 0 && screenWidth > 0 && screenHeight > 0) {
        const float lw = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
        const float lh = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
        // Blending logarithms treats doubling and halving alike: twice the reference width and
        // half its height, matched at 0.5, give 1, where a plain average would give 1.25.
        s = std::exp2(lw + (lh - lw) * math::Clamp01(matchWidthOrHeight));
    }
    // Also catches a zero or negative constant factor.
    return (std::isfinite(s) && s > 0) ? s : 1.0f;
}

void CanvasScaler::Reflect(FieldVisitor& f) {
    f.Field("uiScaleMode", uiScaleMode);
    f.Field("referenceResolution", referenceResolution);
    f.Field("matchWidthOrHeight", matchWidthOrHeight);
    f.Field("scaleFactor", scaleFactor);
}

}  // namespace engine
