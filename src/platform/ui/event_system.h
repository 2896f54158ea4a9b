// Turns this frame's pointer input into UI press, release, drag and click events on the front-most
// touch-receiving graphic, keeps keyboard focus (the selected object), fits overlay canvases to the screen
// and runs the layout groups. Owned by the Engine; canvases and layout groups register themselves.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "platform/ui/pointer_event_data.h"

namespace engine {

class Engine;
class Canvas;
class CanvasScaler;
class Graphic;
class LayoutGroup;
class RectTransform;

class EventSystem {
public:
    explicit EventSystem(Engine& engine) : engine(engine) {}
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The current engine's event system.
    static EventSystem& Current();

    // Frame entry, after Input::BeginFrame: layout, then every pointer change of the frame in feed order.
    void Process();
    // Fits overlay canvases to the screen and rebuilds layout groups, whatever changed.
    void RefreshLayout();
    // The same, but only when something the layout reads changed since the last refresh: the screen size, a
    // UI rectangle's own values or sibling order, an object's activity or parent, a component list, or a
    // setting of a canvas, canvas scaler or layout group. The frame runs it at its start (what changed
    // between frames) and after the visibility pass (what the frame changed).
    void RefreshLayoutIfChanged();
    // How many times the layout ran: for tests and measurements of what makes it run.
    uint64_t LayoutRuns() const { return layoutRuns; }

    // The front-most active raycast-target graphic under a screen point, or nullptr. Canvases of higher
    // sorting order are in front (overlays in front of world-space canvases); within a canvas, later siblings
    // and children are in front. Graphics under a canvas group that lets touches through are skipped.
    Graphic* Raycast(Vector2 screen) const;
    // A screen point on a rect transform's plane, in its local space; false when it cannot be cast (a
    // world-space canvas with no camera, or a plane seen edge-on).
    bool ScreenToLocal(const RectTransform& rt, Vector2 screen, Vector2& local) const;
    // True while the pointer is down and its press hit a graphic, or, for a pointer not down, never.
    bool IsPointerOverGameObject(int pointerId) const;

    // Pixels a pointer must move from its press before drags begin.
    float pixelDragThreshold = 10;

    // The object with keyboard focus; none when nothing is selected.
    SceneObject* Selected() const { return selected.Get(); }
    // Moves the focus: the old object is told it was deselected, then the new one that it was selected.
    void SetSelected(SceneObject* object);

    void AddCanvas(Canvas& c);
    void RemoveCanvas(Canvas& c);
    void AddLayoutGroup(LayoutGroup& g);
    void RemoveLayoutGroup(LayoutGroup& g);

private:
    struct PointerState {
        PointerEventData data;
        Ref<SceneObject> clickTarget;
        Vector2 lastDragPosition{0};
    };
    struct Cast {
        Vector3 origin;
        Vector3 direction;
    };
    bool CastFor(Canvas& canvas, Vector2 screen, Cast& cast) const;
    // Fills `sorted` (kept between casts so that a press allocates nothing).
    void SortCanvases() const;
    PointerState* FindPointer(int id);
    void PointerDown(int id, Vector2 position);
    void PointerMove(int id, Vector2 position);
    void PointerUp(int id, Vector2 position);

    struct LayoutStamp {
        int width = -1, height = -1;
        uint64_t components = 0, activity = 0, rects = 0;
        bool operator==(const LayoutStamp&) const = default;
    };
    LayoutStamp StampNow() const;
    // The settings of the switched-on canvases, their scalers and layout groups, in list order, into `out`:
    // they are plain fields that change without telling anyone, so they are compared as they are.
    void ReadSettings(std::vector<uint32_t>& out);
    // The switched-on canvases (with their scaler when they are roots) and layout groups whose settings are
    // read, and the layout's `shape`; listed again only when an activity or component counter moved.
    void ListWatched();

    Engine& engine;
    std::vector<Canvas*> canvases;  // creation order
    std::vector<LayoutGroup*> layoutGroups;
    std::vector<LayoutGroup*> liveGroups;  // kept between refreshes so a frame allocates nothing
    LayoutStamp laidOut;
    std::vector<uint32_t> laidOutSettings, settingsNow;
    struct WatchedCanvas {
        const Canvas* canvas;
        const CanvasScaler* scaler;
    };
    std::vector<WatchedCanvas> watchedCanvases;
    std::vector<const LayoutGroup*> watchedGroups;
    // What of the layout's input an object switched, re-parented, made or destroyed can change without a UI
    // rectangle's values changing too: which canvases and groups are switched on, each canvas's root and
    // scaler, each group's depth and children with their switches. The activity and component counters move
    // for every bullet, so a frame whose only changes are those lays out again only when this differs from
    // what it was at the last layout.
    std::vector<uintptr_t> shape, laidOutShape;
    uint64_t registrations = 0;
    uint64_t layoutRuns = 0;  // canvases and groups made or gone: the lists above may hold a new one
    uint64_t watchedActivity = UINT64_MAX, watchedComponents = UINT64_MAX;
    mutable std::vector<Canvas*> sorted;
    struct SortKey {
        Canvas* canvas;
        bool overlay;
        int sortingOrder;
    };
    mutable std::vector<SortKey> sortKeys;  // kept with `sorted`, so a press allocates nothing
    // Pointers down now, in press order; a handful at most, so a plain list is the fastest map.
    std::vector<std::pair<int, PointerState>> pointers;
    Ref<SceneObject> selected;
    unsigned nextCanvasOrder = 0;
};

}  // namespace engine
