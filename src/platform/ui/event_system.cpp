#include "platform/ui/event_system.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/object/scene_object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"

namespace engine {

namespace {
// Overlay casts start this far in front of the screen so that every element lies ahead of them.
constexpr float kOverlayCastDepth = 1.0e5f;

// Does nothing when the object is null, destroyed or has no such handler, so callers can pass the
// result of a search or of a Ref untested.
template <typename H, typename Fn>
void Send(SceneObject* o, Fn fn) {
    if (o == nullptr || o->IsDestroyed()) return;
    if (H* h = FindHandlerOn<H>(*o)) fn(*h);
}
}  // namespace

// Canvases and layout groups still registered here may live on, so their home pointers are cleared
// rather than left dangling.
EventSystem::~EventSystem() {
    for (Canvas* c : canvases)
        c->home = nullptr;
    for (LayoutGroup* g : layoutGroups)
        g->home = nullptr;
}

EventSystem& EventSystem::Current() {
    return Engine::Current().Events();
}

void EventSystem::AddCanvas(Canvas& c) {
    c.home = this;
    c.order = nextCanvasOrder++;
    canvases.push_back(&c);
    ++registrations;
    watchedActivity = UINT64_MAX;
}
void EventSystem::RemoveCanvas(Canvas& c) {
    std::erase(canvases, &c);
    c.home = nullptr;
    ++registrations;
    watchedActivity = UINT64_MAX;  // the watched lists may hold it
}
void EventSystem::AddLayoutGroup(LayoutGroup& g) {
    g.home = this;
    layoutGroups.push_back(&g);
    ++registrations;
    watchedActivity = UINT64_MAX;
}
void EventSystem::RemoveLayoutGroup(LayoutGroup& g) {
    std::erase(layoutGroups, &g);
    g.home = nullptr;
    ++registrations;
    watchedActivity = UINT64_MAX;
}

// Number of ancestors, so 0 for a root.
static int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.Parent(); p != nullptr; p = p->Parent())
        ++d;
    return d;
}

// The cheap half of the change test: screen size and global counters. Fields that are written
// directly move no counter and are left to ReadSettings.
EventSystem::LayoutStamp EventSystem::StampNow() const {
    return {engine.ScreenWidth(), engine.ScreenHeight(), SceneObject::LayerOrComponentChanges(),
            SceneObject::ActivityChanges(), Transform::UiLayoutChanges()};
}

namespace {
// memcpy rather than std::bit_cast: the browser toolchain's standard library has no bit_cast.
void Put(std::vector<uint32_t>& out, float v) {
    // Comparing bits lets a NaN setting equal itself; compared as a float it would differ every
    // time and force a refresh each frame.
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    out.push_back(bits);
}
void Put(std::vector<uint32_t>& out, int v) { out.push_back(static_cast<uint32_t>(v)); }
void Put(std::vector<uint32_t>& out, bool v) { out.push_back(v ? 1u : 0u); }
}  // namespace

void EventSystem::ListWatched() {
    const uint64_t activity = SceneObject::ActivityChanges(), components = SceneObject::LayerOrComponentChanges();
    if (activity == watchedActivity && components == watchedComponents) return;
    watchedActivity = activity;
    watchedComponents = components;
    // Only what the layout works with: a switched-off canvas or group waits for its switch-on, which moves
    // the activity counter, and only a root canvas reads its scaler.
    watchedCanvases.clear();
    shape.clear();
    shape.push_back(registrations);
    for (Canvas* c : canvases) {
        const bool on = !c->IsDestroyed() && c->IsActiveAndEnabled();
        shape.push_back(on);
        if (!on) continue;
        Canvas* root = c->RootCanvas();
        const auto* scaler = root == c ? c->GetSceneObject().GetComponent<CanvasScaler>() : nullptr;
        watchedCanvases.push_back({c, scaler});
        shape.push_back(reinterpret_cast<uintptr_t>(root));
        shape.push_back(reinterpret_cast<uintptr_t>(scaler));
    }
    watchedGroups.clear();
    for (const LayoutGroup* g : layoutGroups) {
        const bool on = !g->IsDestroyed() && g->IsActiveAndEnabled();
        shape.push_back(on);
        if (!on) continue;
        watchedGroups.push_back(g);
        const Transform& t = g->GetTransform();
        shape.push_back(static_cast<uintptr_t>(Depth(t)));
        shape.push_back(t.Children().size());
        // A child that is new in the same place is a new rectangle placed there, which the rectangle
        // counter sees (plain transforms are not laid out).
        for (const Transform* k : t.Children()) {
            const SceneObject& o = k->GetSceneObject();
            shape.push_back(reinterpret_cast<uintptr_t>(k));
            shape.push_back(!o.IsDestroyed() && o.ActiveSelf());
        }
    }
}

// Flattens the settings to words so that two states compare as plain vectors. A setting that
// layout reads but that is not listed here can change without causing a refresh, so new ones must
// be added.
void EventSystem::ReadSettings(std::vector<uint32_t>& out) {
    ListWatched();
    out.clear();
    for (const WatchedCanvas& w : watchedCanvases) {
        Put(out, static_cast<int>(w.canvas->renderMode));
        const CanvasScaler* scaler = w.scaler;
        // The flag keeps the layout of the words unambiguous: a canvas with a scaler writes seven
        // words, one without writes two.
        Put(out, scaler != nullptr);
        if (scaler == nullptr) continue;
        Put(out, static_cast<int>(scaler->uiScaleMode));
        Put(out, scaler->referenceResolution.x);
        Put(out, scaler->referenceResolution.y);
        Put(out, scaler->matchWidthOrHeight);
        Put(out, scaler->scaleFactor);
    }
    for (const LayoutGroup* g : watchedGroups) {
        Put(out, g->padding.left);
        Put(out, g->padding.right);
        Put(out, g->padding.top);
        Put(out, g->padding.bottom);
        Put(out, g->spacing);
        Put(out, static_cast<int>(g->childAlignment));
        Put(out, g->childControlWidth);
        Put(out, g->childControlHeight);
        Put(out, g->childForceExpandWidth);
        Put(out, g->childForceExpandHeight);
        Put(out, g->reverseArrangement);
    }
}

void EventSystem::RefreshLayout() {
    ++layoutRuns;
    for (Canvas* c : canvases) {
        if (!c->IsDestroyed() && c->IsActiveAndEnabled())
            c->FitToScreen(engine.ScreenWidth(), engine.ScreenHeight());
    }
    liveGroups.clear();
    for (LayoutGroup* g : layoutGroups) {
        if (!g->IsDestroyed() && g->IsActiveAndEnabled()) liveGroups.push_back(g);
    }
    // Outer groups first: they size the inner groups that then place their own children. Insertion sort:
    // stable, allocates nothing, and the list comes back in nearly the same order every frame.
    for (size_t i = 1; i < liveGroups.size(); ++i) {
        LayoutGroup* g = liveGroups[i];
        const int d = Depth(g->GetTransform());
        size_t j = i;
        for (; j > 0 && Depth(liveGroups[j - 1]->GetTransform()) > d; --j) liveGroups[j] = liveGroups[j - 1];
        liveGroups[j] = g;
    }
    for (LayoutGroup* g : liveGroups)
        g->Rebuild();
    // Read after the work: what the layout itself moved is part of the state it leaves.
    laidOut = StampNow();
    ReadSettings(laidOutSettings);
    laidOutShape = shape;
}

void EventSystem::RefreshLayoutIfChanged() {
    const LayoutStamp now = StampNow();
    if (!(now == laidOut)) {
        if (now.width != laidOut.width || now.height != laidOut.height || now.rects != laidOut.rects) {
            RefreshLayout();
            return;
        }
        // Only objects or components changed: most often bullets and enemies, which the layout never reads.
        ListWatched();
        if (shape != laidOutShape) {
            RefreshLayout();
            return;
        }
        laidOut = now;
    }
    ReadSettings(settingsNow);
    if (settingsNow == laidOutSettings) return;
    RefreshLayout();
}

void EventSystem::SortCanvases() const {
    // Each canvas's place read once (its root's mode is a lookup), newest first: among equal orders the
    // newer canvas is in front.
    sortKeys.clear();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        // A nested canvas that sorts with another canvas gets no entry of its own; RaycastTree
        // reaches it through the tree of that canvas.
        if (c->IsDestroyed() || !c->IsActiveAndEnabled() || c->SortingCanvas() != c) continue;
        sortKeys.push_back({c, c->RootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay, c->sortingOrder});
    }
    // True when a is in front of b. Two overlays of order 0 and a world-space canvas of order 5
    // sort as newer overlay, older overlay, world-space canvas: the mode is decided before the
    // order.
    const auto before = [](const SortKey& a, const SortKey& b) {
        if (a.overlay != b.overlay) return a.overlay;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.canvas->order > b.canvas->order;  // made later, drawn later
    };
    // The order is total (creation order breaks ties), so any sort gives the same list: insertion sort
    // needs no buffer, where std::stable_sort allocated one on every press; a dozen canvases at most.
    for (size_t i = 1; i < sortKeys.size(); ++i) {
        const SortKey k = sortKeys[i];
        size_t j = i;
        for (; j > 0 && before(k, sortKeys[j - 1]); --j) sortKeys[j] = sortKeys[j - 1];
        sortKeys[j] = k;
    }
    sorted.clear();
    for (const SortKey& k : sortKeys) sorted.push_back(k.canvas);
}

// The root canvas decides the mode and the camera, also for a nested canvas. False means that no
// ray can be made, because a world-space root has neither an active camera of its own nor a main
// camera.
bool EventSystem::CastFor(Canvas& canvas, Vector2 screen, Cast& cast) const {
    Canvas* root = canvas.RootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) {
        // Screen pixels serve directly as world x and y: a touch at (300, 500) starts at (300,
        // 500, -100000) and runs along +z.
        cast = {{screen, -kOverlayCastDepth}, {0, 0, 1}};
        return true;
    }
    const Camera* cam = root->worldCamera.Get();
    if (cam == nullptr || !cam->IsActiveAndEnabled()) cam = Camera::Main();
    if (cam == nullptr) return false;
    const ScreenRay ray = cam->ScreenPointToRay(screen);
    cast = {ray.origin, ray.direction};
    return true;
}

// True says only that the ray met the plane; the point may lie outside the rectangle, and nothing
// checks whether something covers it.
bool EventSystem::ScreenToLocal(const RectTransform& rt, Vector2 screen, Vector2& local) const {
    Canvas* canvas = rt.GetSceneObject().GetComponentInParent<Canvas>();
    Cast cast;
    if (canvas == nullptr || !CastFor(*canvas, screen, cast)) return false;
    return rt.RayToLocal(cast.origin, cast.direction, local);
}

Graphic* EventSystem::Raycast(Vector2 screen) const {
    SortCanvases();
    for (Canvas* c : sorted) {
        Cast cast;
        if (!CastFor(*c, screen, cast)) continue;
        // Groups above a nested canvas still apply to it.
        const Transform* parent = c->GetTransform().Parent();
        const bool allowed = parent == nullptr || CanvasGroup::AllowsRaycasts(*parent);
        if (Graphic* hit = c->raycastTargets.Cast(*c, cast.origin, cast.direction, allowed)) return hit;
    }
    return nullptr;
}

// Answers from the cast made at the press. Moves do not cast again, so sliding off the graphic
// does not change the result.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const auto& [id, s] : pointers) {
        if (id == pointerId) return static_cast<bool>(s.data.pointerCurrentRaycast);
    }
    return false;
}

// The result points into the vector, so it is good only until an entry is added or removed.
EventSystem::PointerState* EventSystem::FindPointer(int id) {
    for (auto& [pointerId, s] : pointers) {
        if (pointerId == id) return &s;
    }
    return nullptr;
}

void EventSystem::SetSelected(SceneObject* object) {
    if (selected.Get() == object) return;
    SceneObject* old = selected.Get();
    // Stored before the handlers run, so a deselect handler already sees the new focus. If that
    // handler moves the focus elsewhere, the check below keeps this call from announcing a
    // selection that no longer holds.
    selected = object;
    Send<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (selected.Get() == object) Send<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::Process() {
    RefreshLayoutIfChanged();
    for (const PointerInput& p : engine.GetInput().FramePointerInputs()) {
        switch (p.action) {
            case PointerAction::Down:
                PointerDown(p.pointerId, p.position);
                break;
            case PointerAction::Move:
                PointerMove(p.pointerId, p.position);
                break;
            case PointerAction::Up:
                PointerUp(p.pointerId, p.position);
                break;
        }
    }
}

static SceneObject* ObjectOf(Graphic* g) {
    return g != nullptr ? &g->GetSceneObject() : nullptr;
}

void EventSystem::PointerDown(int id, Vector2 position) {
    PointerState* found = FindPointer(id);
    if (found == nullptr) found = &pointers.emplace_back(id, PointerState{}).second;
    PointerState& s = *found;
    // A press with an id that is still held starts afresh in the same entry.
    s = PointerState{};
    PointerEventData& e = s.data;
    e.pointerId = id;
    e.position = e.pressPosition = position;
    s.lastDragPosition = position;
    SceneObject* hit = ObjectOf(Raycast(position));
    e.pointerCurrentRaycast = hit;
    // A press that finds nothing selectable passes null and so clears the focus.
    SetSelected(FindHandlerObject<ISelectHandler>(hit));
    // Targets are found before any handler runs, so a handler cannot redirect its own press.
    SceneObject* down = FindHandlerObject<IPointerDownHandler>(hit);
    SceneObject* click = FindHandlerObject<IPointerClickHandler>(hit);
    // Falls back to the click target so that PointerUp has an object to look for a release handler
    // from, even when nothing handles the press itself.
    e.pointerPress = down != nullptr ? down : click;
    e.pointerDrag = FindHandlerObject<IDragHandler>(hit);
    s.clickTarget = click;
    Send<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

// Without a drag target a move only updates the position, and dragging never begins.
void EventSystem::PointerMove(int id, Vector2 position) {
    PointerState* found = FindPointer(id);
    if (found == nullptr) return;
    PointerState& s = *found;
    PointerEventData& e = s.data;
    e.position = position;
    SceneObject* drag = e.pointerDrag.Get();
    if (drag == nullptr) return;
    // With the threshold at 10, a press at (100, 100) and a move to (106, 108) is a distance of
    // exactly 10 and begins the drag. The same move then sends OnDrag with a delta of (6, 8), as
    // lastDragPosition is still the press position.
    if (!e.dragging && math::Distance(position, e.pressPosition) >= pixelDragThreshold) {
        e.dragging = true;
        e.delta = Vector2{0};
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    }
    if (!e.dragging || position == s.lastDragPosition) return;
    e.delta = position - s.lastDragPosition;
    s.lastDragPosition = position;
    // The target is fetched again because the begin handler may have destroyed it.
    Send<IDragHandler>(e.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

// Sends release, click and end of drag in that order. An id with no recorded press is ignored.
void EventSystem::PointerUp(int id, Vector2 position) {
    auto it = std::find_if(pointers.begin(), pointers.end(), [id](const auto& p) { return p.first == id; });
    if (it == pointers.end()) return;
    // Taken out first: a handler may press again with the same id only through Input, next frame.
    PointerState s = std::move(it->second);
    pointers.erase(it);
    PointerEventData& e = s.data;
    e.position = position;
    e.delta = Vector2{0};
    SceneObject* hit = ObjectOf(Raycast(position));
    e.pointerCurrentRaycast = hit;
    SceneObject* releaseClick = FindHandlerObject<IPointerClickHandler>(hit);
    // Looked up from the pressed object, not from what lies under the pointer now, so a control
    // hears its release even when the pointer has left it.
    Send<IPointerUpHandler>(FindHandlerObject<IPointerUpHandler>(e.pointerPress.Get()),
                            [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    SceneObject* click = s.clickTarget.Get();
    // Compares the handling objects, not the graphics hit: pressing one graphic and releasing on
    // another still clicks when both lead to the same handler. Whether a drag took place makes no
    // difference.
    if (click != nullptr && click == releaseClick) {
        Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (e.dragging) Send<IEndDragHandler>(e.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
}

}  // namespace engine
