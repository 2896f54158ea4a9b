// A UI canvas: the root of a UI tree, drawn as a screen overlay (fitted to the screen through its scaler, so
// world positions are screen pixels, origin bottom-left) or placed in the world. Sorting order puts canvases
// in front of each other. The event system keeps the list of canvases.
#pragma once

#include "platform/object/component.h"
#include "platform/object/field_visitor.h"
#include "platform/object/ref.h"
#include "platform/render/camera.h"

namespace engine {

class EventSystem;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
TG_ENUM_NAMES(RenderMode, "ScreenSpaceOverlay", "WorldSpace")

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
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
TG_ENUM_NAMES(ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize")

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
