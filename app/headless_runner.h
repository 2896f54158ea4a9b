// The frame loop without a window: fixed 1/60 s frames, timed script inputs fed before the frame they
// name, and a per-frame hook for the bot. Shared by --headless and --screenshot so both runs repeat exactly.
#pragma once

#include <functional>

namespace engine {
class Engine;
class InputScript;
}  // namespace engine

namespace frontend {

struct HeadlessOptions {
    // Frames to tick; the run also ends when the game asks to quit or `keepGoing` says no.
    int frames = 600;
    engine::InputScript* script = nullptr;
    // Called before each frame; false ends the run.
    std::function<bool(engine::Engine&)> keepGoing;
    // Each frame's sound requests are taken after the frame; with this set they are written to the log.
    bool logSounds = false;
};

// Returns the number of frames ticked.
int RunHeadless(engine::Engine& game, const HeadlessOptions& options);

}  // namespace frontend
