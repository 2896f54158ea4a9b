// The particles the front-end draws for the engine's particle systems, which only hold play state: a system
// that plays once throws one burst of small cubes when a cycle starts, a looping one streams soft quads while
// it emits. Uses its own random numbers, never the game's, so drawing cannot change a run.
#pragma once

#include <random>
#include <unordered_map>
#include <vector>

#include "render_frame.h"

namespace engine {
class ParticleSystem;
}

namespace frontend {

class ParticleSimulator {
public:
    // Advances every system's particles by `seconds` of game time and appends the live ones to `out`.
    // Systems missing from `systems` (destroyed, switched off) lose their particles.
    void Update(const std::vector<engine::ParticleSystem*>& systems, float seconds,
                std::vector<ParticleDraw>& out);
    size_t LiveParticles() const;

    static constexpr int kBurstCount = 24;
    static constexpr float kStreamRate = 12;  // particles per second
    static constexpr float kMaxLifetime = 2;  // seconds, whatever the system asks
    static constexpr float kGravity = -6;     // units per second squared on the cubes

private:
    struct Particle {
        Vector3 position{0};
        Vector3 velocity{0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 spin{0};  // degrees per second
        float age = 0;
        float lifetime = 1;
        float size = 0.2f;
        Color color = Color::White();
        ParticleShape shape = ParticleShape::Quad;
    };
    struct Emitter {
        std::vector<Particle> particles;
        float carry = 0;  // part of a particle the stream owes from earlier frames
        bool wasEmitting = false;
        float lastCycleTime = 0;
        bool seen = false;
        std::minstd_rand random;
    };
    void Advance(Emitter& e, const engine::ParticleSystem& system, float seconds);
    void Emit(Emitter& e, const engine::ParticleSystem& system, ParticleShape shape);

    std::unordered_map<int, Emitter> emitters;
};

}  // namespace frontend
