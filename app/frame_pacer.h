// Paces the desktop loop to the engine's target frame rate by telling it how long to wait before the next
// frame. It never makes up for a late frame with a burst of short ones: a late frame starts the count anew.
#pragma once

namespace frontend {

class FramePacer {
public:
    // Seconds one frame should take at `targetFrameRate` frames per second; -1 or 0 is the platform default,
    // 60. Vsync alone is not trusted to pace: some drivers (software GL, virtual displays) never block.
    static double FrameBudget(int targetFrameRate);
    // Seconds to wait at `now` (seconds on any steady clock) before starting the next frame.
    double WaitBeforeNextFrame(double now, double budget);

private:
    double nextStart = 0;
    bool started = false;
};

}  // namespace frontend
