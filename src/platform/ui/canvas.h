// A UI canvas: the root of a UI tree, drawn as a screen overlay (fitted to the screen through its scaler, so
// world positions are screen pixels, origin bottom-left) or placed in the world. Sorting order puts canvases
// in front of each other. The event system keeps the list of canvases.
#pragma once

#include "platform/object/component.h"
#include "platform/object/field_visitor.h"
#include "platform/object/ref.h"
#include "platform/render/camera.h"
#include "platform/ui/component_chain.h"
#include "platform/ui/raycast_targets.h"

namespace engine {

class EventSystem;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
TG_ENUM_NAMES(RenderMode, "ScreenSpaceOverlay", "WorldSpace")

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
TG_ENUM_NAMES(ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")

class Canvas : public Behaviour {
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;          // higher is drawn later, in front
    bool overrideSorting = false;  // a nested canvas sorts by its own order instead of its root's
    Ref<Camera> worldCamera;       // world space: the camera touches are cast from; none uses the main camera

    // The outermost enabled canvas at or above this one.
    Canvas* RootCanvas();
    bool IsRootCanvas() { return RootCanvas() == this; }
    // The canvas whose sorting order applies to this one's contents.
    Canvas* SortingCanvas();
    // Overlay scale from canvas units to pixels (1 in world space).
    float ScaleFactor() const { return scaleFactor; }
    RectTransform* GetRectTransform() const;

    // Fits an overlay root canvas to the screen; cheap when nothing changed. Run by the event system.
    void FitToScreen(int screenWidth, int screenHeight);

    void OnEnable() override;
    void Reflect(FieldVisitor& f) override;

private:
    friend class EventSystem;
    float scaleFactor = 1;
    EventSystem* home = nullptr;
    unsigned order = 0;  // creation order, to break sorting ties
    // The root found last, good while no object was switched, re-parented or destroyed, no behaviour enabled
    // or disabled and no component list changed since (every frame's casts and fits ask for it).
    Canvas* rootCache = nullptr;
    uint64_t rootActivity = 0, rootComponents = 0;
    // The canvases at and above this one: roots and sorting canvases are read from it, so bullets switching
    // on and off elsewhere only cost a walk up the path.
    ComponentChain<Canvas> canvasesAbove;
    // The scale worked out last and what it was worked out from.
    struct ScaleInputs {
        int width = -1, height = -1;
        bool scaler = false;
        ScaleMode mode{};
        Vector2 reference{0};
        float match = 0, constant = 0;
        bool operator==(const ScaleInputs&) const = default;
    } scaledFor;
    float scaleCache = 1;
    // This canvas's tree as the event system's casts walk it.
    RaycastTargets raycastTargets;
};


// How an overlay canvas scales with the screen: from a reference resolution, matching width, height or a
// blend in between (geometric, so halfway between a 2x wider and a 2x taller screen is neutral).
class CanvasScaler : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0 width .. 1 height
    float scaleFactor = 1;         // constant pixel size mode

    // Pixels per canvas unit for a screen of that size; never zero or negative.
    float ScaleFor(int screenWidth, int screenHeight) const;
    void Reflect(FieldVisitor& f) override;
};

}  // namespace engine
