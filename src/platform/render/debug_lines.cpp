/*
 * Stamps the list with its frame number, so no end-of-frame clearing is needed: the first Add of
 * another frame empties it, and until then Lines hides the old entries.
 */
#include "platform/render/debug_lines.h"

#include "platform/engine.h"
#include "platform/object/time.h"

namespace engine {

DebugLines& DebugLines::Get() {
    return Engine::Current().Service<DebugLines>();
}

void DebugLines::Add(const Vector3& from, const Vector3& to, float width, Color color) {
    const int now = engine.GetTime().frameCount;
    if (frame != now) {
        lines.clear();
        frame = now;
    }
    lines.push_back({from, to, width, color});
}

const std::vector<DebugLine>& DebugLines::Lines() const {
    static const std::vector<DebugLine> none;
    return frame == engine.GetTime().frameCount ? lines : none;
}

}  // namespace engine
