#include "platform/ui/canvas_group_chain.h"

namespace engine {

bool CanvasGroupChain::AllowsInteraction(const Transform& t) {
    // As CanvasGroup::AllowsInteraction: switched-off groups are passed by, the nearest one that ignores its
    // parents ends the walk.
    for (const auto& link : groups.For(t)) {
        const CanvasGroup& g = *link.component.Get();
        if (!g.IsEnabled()) continue;
        if (!g.interactable) return false;
        if (g.ignoreParentGroups) return true;
    }
    return true;
}

}  // namespace engine
