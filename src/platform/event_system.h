// Turns pointer input into UI press, release, drag and click events on the front-most touch receiver.
#pragma once

namespace engine {

class Engine;

class EventSystem {
public:
    explicit EventSystem(Engine& engine) : engine(engine) {}
    void Process() {}

private:
    [[maybe_unused]] Engine& engine;
};

}  // namespace engine
