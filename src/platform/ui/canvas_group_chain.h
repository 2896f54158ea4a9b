// The canvas groups at and above one transform, found once and then read directly: a control's tint asks
// for them every frame, and walking its ancestors' component lists each time was a dear part of the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/object/ref.h"
#include "platform/ui/canvas_group.h"

namespace engine {

class Transform;

class CanvasGroupChain {
public:
    // The same answer as CanvasGroup::AllowsInteraction(t), whatever changed since the last call.
    bool AllowsInteraction(const Transform& t);

private:
    // True when the groups found last still are the groups at and above `t`.
    bool StillHolds(const Transform& t) const;
    void Find(const Transform& t);

    // Every transform from `t` up to its root, as found: a re-parenting anywhere shows as a difference.
    // The pointers are only compared, never followed.
    std::vector<const Transform*> path;
    // The first live group of each object on the path that has one, nearest first.
    std::vector<Ref<CanvasGroup>> groups;
    uint64_t componentChanges = UINT64_MAX;
};

}  // namespace engine
