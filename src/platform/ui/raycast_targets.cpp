#include "platform/ui/raycast_targets.h"

#include "platform/object/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void RaycastTargets::Build(const Transform& root) {
    nodes.clear();
    Add(root);
    ++builds;
}

namespace {

size_t TreeSize(const Transform& t) {
    size_t n = 1;
    for (const Transform* child : t.Children())
        n += TreeSize(*child);
    return n;
}

}  // namespace

void RaycastTargets::MakeRoom(const Transform& root) {
    if (nodes.capacity() != 0) return;
    const size_t n = TreeSize(root);
    nodes.reserve(n + n / 2);
}

void RaycastTargets::Add(const Transform& t) {
    const auto index = static_cast<uint32_t>(nodes.size());
    SceneObject& o = t.GetSceneObject();
    Node& n = nodes.emplace_back();
    n.object = &o;
    n.transform = &t;
    n.componentsVersion = o.ComponentsVersion();
    n.canvas = o.GetComponent<Canvas>();
    n.group = o.GetComponent<CanvasGroup>();
    n.rect = SceneObject::As<RectTransform>(&t);
    n.graphic = n.rect != nullptr ? o.GetComponent<Graphic>() : nullptr;
    // Last child first: the cast visits the front-most first. `n` may move as the list grows.
    const auto& kids = t.Children();
    for (size_t k = kids.size(); k-- > 0;)
        Add(*kids[k]);
    nodes[index].end = static_cast<uint32_t>(nodes.size());
}

RaycastTargets::Outcome RaycastTargets::Visit(uint32_t i, const Canvas& root, const Ray& ray, bool allowed,
                                              Graphic*& hit) const {
    const Node& n = nodes[i];
    // The caller matched `n.transform` with a live child (or the canvas), so the object there can be asked.
    const SceneObject& live = n.transform->GetSceneObject();
    if (!live.ActiveInHierarchy()) return Outcome::Miss;
    // A dead reference means another object took the listed one's memory and its place.
    if (n.object.Get() == nullptr || live.ComponentsVersion() != n.componentsVersion) return Outcome::Stale;
    // Components are freed only after the list version moved; until then a destroyed one can still be asked,
    // and the object may hold a second one behind it.
    if ((n.canvas != nullptr && n.canvas->IsDestroyed()) || (n.group != nullptr && n.group->IsDestroyed()) ||
        (n.graphic != nullptr && n.graphic->IsDestroyed())) {
        return Outcome::Stale;
    }
    if (Canvas* nested = n.canvas;
        nested != nullptr && nested != &root && nested->IsEnabled() && nested->SortingCanvas() == nested) {
        return Outcome::Miss;  // sorted on its own
    }
    if (const CanvasGroup* g = n.group; g != nullptr && g->IsEnabled()) {
        allowed = g->ignoreParentGroups ? g->blocksRaycasts : allowed && g->blocksRaycasts;
    }
    const auto& kids = n.transform->Children();
    uint32_t next = i + 1;
    for (size_t k = kids.size(); k-- > 0;) {
        if (next >= n.end || nodes[next].transform != kids[k]) return Outcome::Stale;
        if (const Outcome r = Visit(next, root, ray, allowed, hit); r != Outcome::Miss) return r;
        next = nodes[next].end;
    }
    if (next != n.end) return Outcome::Stale;  // a child left
    const Graphic* g = n.graphic;
    if (!allowed || g == nullptr || !g->raycastTarget || !g->IsActiveAndEnabled()) return Outcome::Miss;
    Vector2 local;
    if (!n.rect->RayToLocal(ray.origin, ray.direction, local) || !n.rect->Rect().Contains(local)) {
        return Outcome::Miss;
    }
    hit = n.graphic;
    return Outcome::Hit;
}

Graphic* RaycastTargets::Cast(Canvas& root, const Vector3& origin, const Vector3& direction, bool allowed) {
    const Ray ray{origin, direction};
    const Transform& top = root.GetTransform();
    Graphic* hit = nullptr;
    if (!nodes.empty() && nodes.front().transform == &top) {
        const Outcome r = Visit(0, root, ray, allowed, hit);
        if (r != Outcome::Stale) return r == Outcome::Hit ? hit : nullptr;
    }
    Build(top);
    hit = nullptr;
    // Made from the tree as it is now, the list cannot be stale.
    return Visit(0, root, ray, allowed, hit) == Outcome::Hit ? hit : nullptr;
}

}  // namespace engine
