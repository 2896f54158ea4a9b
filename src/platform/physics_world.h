// Colliders, rigid bodies, ray casts and trigger events, stepped at a fixed rate of game time.
#pragma once

namespace engine {

class Engine;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine) : engine(engine) {}
    void Simulate(float deltaTime) {}

private:
    [[maybe_unused]] Engine& engine;
};

}  // namespace engine
