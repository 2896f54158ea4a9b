/*
 * Keeps a running start time that advances by one budget per call, so small errors in waiting do
 * not add up over frames.
 */
#include "frame_pacer.h"

namespace frontend {

double FramePacer::FrameBudget(int targetFrameRate) {
    return 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60);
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
