// Lines that code draws as a visual aid for one frame (rays, paths). One list per engine (a service); a
// front-end may draw Lines() after each Tick, headless runs simply ignore it.
#pragma once

#include <vector>

#include "platform/object/math.h"

namespace engine {

class Engine;

struct DebugLine {
    Vector3 from{0};
    Vector3 to{0};
    // Screen width in pixels; 0 means the thinnest line the front-end draws.
    float width = 0;
    Color color = Color::White();
};

class DebugLines {
public:
    explicit DebugLines(Engine& engine) : engine(engine) {}
    // The current engine's list.
    static DebugLines& Get();

    // Shown for the frame it is added in (drawn after that frame's Tick).
    void Add(const Vector3& from, const Vector3& to, float width = 0, Color color = Color::White());
    // The lines of the current frame; empty when none was added in it.
    const std::vector<DebugLine>& Lines() const;

    // Editor-style outlines (collider bounds) add their lines only while this is on; off in normal play.
    bool gizmos = false;

private:
    Engine& engine;
    int frame = -1;
    std::vector<DebugLine> lines;
};

}  // namespace engine
