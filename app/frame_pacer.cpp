#include "frame_pacer.h"

namespace frontend {

double FramePacer::FrameBudget(int targetFrameRate, bool vsync) {
    if (targetFrameRate > 0) return 1.0 / targetFrameRate;
    return vsync ? 0.0 : 1.0 / 60.0;
}

double FramePacer::WaitBeforeNextFrame(double now, double budget) {
    if (budget <= 0) {
        started = false;
        return 0;
    }
    nextStart = started ? nextStart + budget : now;
    started = true;
    if (nextStart < now) nextStart = now;
    return nextStart - now;
}

}  // namespace frontend
