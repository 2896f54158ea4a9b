// Frame clock of the engine. The caller of Engine::Tick chooses every frame's real length; nothing here
// reads the wall clock, so runs repeat exactly.
#pragma once

namespace engine {

class Time {
public:
    // The current engine's clock.
    static Time& Get();

    void BeginFrame(float realSeconds);

    // Game time of this frame: real time capped by maximumDeltaTime, times timeScale.
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    // Seconds of game time since start (stops while timeScale is 0).
    float time = 0;
    float unscaledTime = 0;
    double realtimeSinceStartup = 0;
    // Exponentially smoothed deltaTime, for frame-rate displays.
    float smoothDeltaTime = 0;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    float fixedDeltaTime = 0.02f;
    int frameCount = 0;
    // Requested frames per second; -1 means the platform default. The front-end paces to it.
    int targetFrameRate = -1;
};

}  // namespace engine
