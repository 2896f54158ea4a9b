/*
 * Advances the frame clock by the length its caller passes in.
 */
#include "platform/object/time.h"

#include <algorithm>

#include "platform/engine.h"

namespace engine {

Time& Time::Get() { return Engine::Current().GetTime(); }

void Time::BeginFrame(float realSeconds) {
    realSeconds = std::max(0.0f, realSeconds);
    ++frameCount;
    realtimeSinceStartup += realSeconds;
    // With the default cap of 1/3, a 2 s frame adds 2 to realtimeSinceStartup but 1/3 to
    // unscaledTime.
    unscaledDeltaTime = std::min(realSeconds, maximumDeltaTime);
    unscaledTime += unscaledDeltaTime;
    deltaTime = unscaledDeltaTime * std::max(0.0f, timeScale);
    time += deltaTime;
    smoothDeltaTime = frameCount == 1 ? deltaTime : smoothDeltaTime + (deltaTime - smoothDeltaTime) * 0.2f;
}

}  // namespace engine
