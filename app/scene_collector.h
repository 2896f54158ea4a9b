// Reads the engine's render model after each Tick and fills the frame the renderer draws: the main camera's
// view, the first directional light, fog, ambient and sky from the render settings, every enabled renderer
// of an active object in its drawn material, the particles, then every canvas's images and text labels.
// One per front-end (it keeps the particles between frames).
#pragma once

#include <string>

#include "particle_simulator.h"
#include "render_frame.h"

namespace engine {
class Engine;
class Camera;
class Canvas;
class Transform;
}  // namespace engine

namespace frontend {

class SceneCollector {
public:
    // `width` x `height` is the target in pixels (the engine's screen size when drawing to the window).
    void Collect(engine::Engine& game, int width, int height, RenderFrame& frame);
    const ParticleSimulator& Particles() const { return particles; }

private:
    void CollectWorld(engine::Engine& game, const engine::Camera& camera, RenderFrame& frame);
    void CollectCanvas(engine::Canvas& canvas, const engine::Camera* camera, RenderFrame& frame);
    void CollectTree(engine::Transform& t, const engine::Camera* camera, bool worldSpace, RenderFrame& frame);

    ParticleSimulator particles;
};

// Text as drawn: rich-text tags (<b>, <i>, <color=…>, <size=…> and their ends) taken out.
std::string StripRichText(const std::string& text);

}  // namespace frontend
