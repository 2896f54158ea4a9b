/*
 * Keeps a small particle simulation per particle system, keyed by instance ID, and turns it into
 * draws once per Update. For each active system, Update finds or creates its Emitter, lets Advance
 * call Emit for new particles, move all of them and drop the expired ones, then appends a draw for
 * each survivor. Emission is driven by comparing the system's play state with what the emitter
 * remembered from the previous frame. Emitters not visited during an Update are erased at its end.
 */
#include "particle_simulator.h"

#include <algorithm>

#include "platform/object/scene_object.h"
#include "platform/object/transform.h"
#include "platform/render/particle_system.h"

namespace frontend {

namespace {

float Uniform(std::minstd_rand& r, float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(r);
}

Vector3 RandomDirection(std::minstd_rand& r) {
    for (;;) {
        Vector3 v{Uniform(r, -1, 1), Uniform(r, -1, 1), Uniform(r, -1, 1)};
        float len = glm::length(v);
        if (len > 0.05f && len <= 1) return v / len;
    }
}

}  // namespace

void ParticleSimulator::Emit(Emitter& e, const engine::ParticleSystem& system, ParticleShape shape) {
    Particle p;
    p.position = system.GetTransform().Position();
    const bool cube = shape == ParticleShape::Cube;
    Vector3 dir = RandomDirection(e.random);
    if (cube) dir.y = std::abs(dir.y);  // debris flies up and out, then falls
    p.velocity = dir * Uniform(e.random, cube ? 2.0f : 0.5f, cube ? 4.0f : 1.5f);
    p.spin = RandomDirection(e.random) * Uniform(e.random, 90, 360);
    // The clamp keeps the lifetime above zero (at least 0.05 * 0.6 = 0.03 seconds), which the
    // division by it in Update relies on.
    p.lifetime = std::clamp(system.startLifetime, 0.05f, kMaxLifetime) * Uniform(e.random, 0.6f, 1.0f);
    p.size = cube ? Uniform(e.random, 0.12f, 0.25f) : Uniform(e.random, 0.15f, 0.3f);
    p.color = system.startColor;
    p.shape = shape;
    e.particles.push_back(p);
}

void ParticleSimulator::Advance(Emitter& e, const engine::ParticleSystem& system, float seconds) {
    if (!system.IsPlaying()) {
        e.particles.clear();  // stopped and cleared, or never played
        e.wasEmitting = false;
        return;
    }
    // Particles freeze but stay in the list, so Update still draws them. The remembered state is
    // left alone too, so resuming is not taken for a new cycle.
    if (system.IsPaused()) return;
    const bool emitting = system.IsEmitting();
    // A cycle starts when emission switches on, or when the clock runs backwards while emitting:
    // 0.9 last frame and 0.1 now means the system restarted in between.
    const bool newCycle = emitting && (!e.wasEmitting || system.Time() < e.lastCycleTime);
    if (newCycle && !system.loop) {
        for (int i = 0; i < kBurstCount; ++i)
            Emit(e, system, ParticleShape::Cube);
    }
    if (emitting && system.loop) {
        // At 12 per second a 0.05 s frame adds 0.6, so the first emits nothing and the second
        // reaches 1.2, emits one and keeps 0.2. The rate thus holds at any frame rate.
        e.carry += kStreamRate * seconds;
        for (; e.carry >= 1; e.carry -= 1)
            Emit(e, system, ParticleShape::Quad);
    }
    e.wasEmitting = emitting;
    e.lastCycleTime = system.Time();
    // Particles emitted above take part in this step as well, so they are already one frame old
    // when first drawn.
    for (Particle& p : e.particles) {
        p.age += seconds;
        if (p.shape == ParticleShape::Cube) p.velocity.y += kGravity * seconds;
        p.position += p.velocity * seconds;
        // Normalizing each step stops rounding errors from building up in the rotation.
        p.rotation = glm::normalize(engine::math::Euler(p.spin * seconds) * p.rotation);
    }
    std::erase_if(e.particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSimulator::Update(const std::vector<engine::ParticleSystem*>& systems, float seconds,
                               std::vector<ParticleDraw>& out) {
    for (auto& [id, e] : emitters)
        e.seen = false;
    for (const engine::ParticleSystem* system : systems) {
        if (system == nullptr || !system->IsActiveAndEnabled()) continue;
        auto [it, made] = emitters.try_emplace(system->GetInstanceID());
        Emitter& e = it->second;
        // Seeded only on creation, since seeding every frame would repeat the same numbers. The
        // same ID gives the same sequence.
        if (made) e.random.seed(static_cast<unsigned>(system->GetInstanceID()) * 2654435761u + 1u);
        e.seen = true;
        // Negative time counts as zero, so ages never run backwards.
        Advance(e, *system, std::max(0.0f, seconds));
        for (const Particle& p : e.particles) {
            // Falls from 1 towards 0 and stays above it, because Advance has already removed
            // particles whose age reached their lifetime.
            float life = 1 - p.age / p.lifetime;
            ParticleDraw d;
            d.position = p.position;
            d.shape = p.shape;
            d.rotation = p.rotation;
            // Cubes keep full size until the last third of their life and then shrink: at life 0.2
            // the factor is 0.6. Quads keep their size and fade through alpha instead.
            d.size = p.size * (p.shape == ParticleShape::Cube ? std::min(1.0f, life * 3) : 1.0f);
            d.color = p.color;
            d.color.a *= p.shape == ParticleShape::Quad ? life : 1.0f;
            out.push_back(d);
        }
    }
    std::erase_if(emitters, [](const auto& entry) { return !entry.second.seen; });
}

// Counts simulated particles, so it can be above zero even when the caller throws the draws away.
size_t ParticleSimulator::LiveParticles() const {
    size_t n = 0;
    for (const auto& [id, e] : emitters)
        n += e.particles.size();
    return n;
}

}  // namespace frontend
