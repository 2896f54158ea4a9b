// The canvas groups at and above one transform, found once and then read directly: a control's tint asks
// for them every frame, and walking its ancestors' component lists each time was a dear part of the frame.
#pragma once

#include "platform/ui/canvas_group.h"
#include "platform/ui/component_chain.h"

namespace engine {

class CanvasGroupChain {
public:
    // The same answer as CanvasGroup::AllowsInteraction(t), whatever changed since the last call.
    bool AllowsInteraction(const Transform& t);

private:
    ComponentChain<CanvasGroup> groups;
};

}  // namespace engine
