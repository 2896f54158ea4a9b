// The first live component of one type on each object at and above a transform, found once and then handed
// out directly: the UI asks for the canvases and canvas groups above a canvas or a control every frame, and
// walking the ancestors' component lists each time was a dear part of it. What is asked of the components
// (their switches and settings) is read from them live, so switching objects on and off anywhere in the
// game leaves the chain as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/object/ref.h"
#include "platform/object/scene_object.h"

namespace engine {

template <typename T>
class ComponentChain {
public:
    struct Link {
        Ref<T> component;
        uint32_t steps;  // up from the transform asked about; 0 is its own object
    };

    // Room made with the control or canvas, when its scene loads: the first look happens in play (an end
    // screen's buttons on their first showing), and the game's UI trees are not deeper than this.
    ComponentChain() {
        path.reserve(kDepthKept);
        links.reserve(kLinksKept);
    }

    // Nearest first; found again when a component list changed anywhere, when the live path to the root
    // differs from the stored one (a re-parenting above), or when one of the components reads as destroyed
    // (its object may hold a second one behind it).
    const std::vector<Link>& For(const Transform& t) {
        if (!StillHolds(t)) Find(t);
        return links;
    }

private:
    bool StillHolds(const Transform& t) const {
        if (componentChanges != SceneObject::LayerOrComponentChanges()) return false;
        const Transform* p = &t;
        for (const Transform* step : path) {
            if (p != step) return false;
            p = p->Parent();
        }
        if (p != nullptr) return false;
        for (const Link& link : links) {
            if (link.component.Get() == nullptr) return false;
        }
        return true;
    }

    void Find(const Transform& t) {
        path.clear();
        links.clear();
        uint32_t steps = 0;
        for (const Transform* p = &t; p != nullptr; p = p->Parent(), ++steps) {
            path.push_back(p);
            if (T* c = p->GetSceneObject().template GetComponent<T>()) links.push_back({c, steps});
        }
        componentChanges = SceneObject::LayerOrComponentChanges();
    }

    static constexpr size_t kDepthKept = 16;
    static constexpr size_t kLinksKept = 4;

    // Every transform from the one asked about up to its root, as found. Only compared, never followed.
    std::vector<const Transform*> path;
    std::vector<Link> links;
    uint64_t componentChanges = UINT64_MAX;
};

}  // namespace engine
