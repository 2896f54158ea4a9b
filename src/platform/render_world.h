// The model of what is drawn: renderers, cameras, lights, render settings; and the visibility pass.
#pragma once

namespace engine {

class Engine;

class RenderWorld {
public:
    explicit RenderWorld(Engine& engine) : engine(engine) {}
    void UpdateVisibility() {}

private:
    [[maybe_unused]] Engine& engine;
};

}  // namespace engine
