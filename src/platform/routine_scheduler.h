// Runs the timed routines (coroutines) hosted on behaviours, resumed once per frame after the updates.
#pragma once

namespace engine {

class Engine;

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine) : engine(engine) {}
    void ResumeAll() {}

private:
    [[maybe_unused]] Engine& engine;
};

}  // namespace engine
