#include "platform/ui/canvas_group_chain.h"

#include "platform/object/scene_object.h"

namespace engine {

bool CanvasGroupChain::StillHolds(const Transform& t) const {
    // A group added or taken away anywhere moves the component counter; a group destroyed and not yet
    // reclaimed reads as none, and the object may hold a second group behind it.
    if (componentChanges != SceneObject::LayerOrComponentChanges()) return false;
    const Transform* p = &t;
    for (const Transform* step : path) {
        if (p != step) return false;
        p = p->Parent();
    }
    if (p != nullptr) return false;
    for (const Ref<CanvasGroup>& g : groups) {
        if (g.Get() == nullptr) return false;
    }
    return true;
}

void CanvasGroupChain::Find(const Transform& t) {
    path.clear();
    groups.clear();
    for (const Transform* p = &t; p != nullptr; p = p->Parent()) {
        path.push_back(p);
        if (auto* g = p->GetSceneObject().GetComponent<CanvasGroup>()) groups.emplace_back(g);
    }
    componentChanges = SceneObject::LayerOrComponentChanges();
}

bool CanvasGroupChain::AllowsInteraction(const Transform& t) {
    if (!StillHolds(t)) Find(t);
    // As CanvasGroup::AllowsInteraction: switched-off groups are passed by, the nearest one that ignores its
    // parents ends the walk.
    for (const Ref<CanvasGroup>& ref : groups) {
        const CanvasGroup& g = *ref.Get();
        if (!g.IsEnabled()) continue;
        if (!g.interactable) return false;
        if (g.ignoreParentGroups) return true;
    }
    return true;
}

}  // namespace engine
