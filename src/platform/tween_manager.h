// Owns and steps every tween and sequence once per frame, after the routines.
#pragma once

namespace engine {

class Engine;

class TweenManager {
public:
    explicit TweenManager(Engine& engine) : engine(engine) {}
    void Update(float deltaTime, float unscaledDeltaTime) {}

private:
    [[maybe_unused]] Engine& engine;
};

}  // namespace engine
