#include "platform/render/particle_system.h"

#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/object/time.h"

namespace engine {

TG_REGISTER_COMPONENT(ParticleSystem);

namespace {
// Every live system at and below `o`, switched off or not, depth-first; walked in place (the hooks only set
// state), so a shot's flash allocates nothing.
template <typename Fn>
void VisitSystems(const SceneObject& o, Fn& fn) {
    for (const auto& c : o.Components()) {
        if (auto* p = SceneObject::As<ParticleSystem>(c.get()); p != nullptr && !c->IsDestroyed()) fn(*p);
    }
    for (Transform* child : o.GetTransform().Children()) VisitSystems(child->GetSceneObject(), fn);
}
}  // namespace

template <typename Fn>
void ParticleSystem::ForTree(bool withChildren, Fn fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    VisitSystems(GetSceneObject(), fn);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.state == State::Paused) {
            p.state = p.pausedFrom;
            return;
        }
        if (p.state != State::Emitting) p.cycleTime = 0;
        p.state = State::Emitting;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior how) {
    ForTree(withChildren, [how](ParticleSystem& p) {
        const bool alive = p.state == State::Emitting || p.state == State::Draining ||
                           (p.state == State::Paused && p.pausedFrom != State::Stopped);
        if (how == ParticleStopBehavior::StopEmittingAndClear || !alive) {
            p.state = State::Stopped;
        } else if (p.state != State::Draining) {
            p.state = State::Draining;
            p.drainLeft = p.startLifetime;
        }
        p.cycleTime = 0;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.state == State::Paused) return;
        p.pausedFrom = p.state;
        p.state = State::Paused;
    });
}

void ParticleSystem::OnEnable() {
    // Every switch-on starts afresh, so a pooled effect plays again each time it is taken out.
    if (!playOnAwake) return;
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
    Play(false);
}

void ParticleSystem::Update() {
    const float dt = Time::Get().deltaTime;
    if (state == State::Emitting) {
        cycleTime += dt;
        if (cycleTime < duration) return;
        if (loop && duration > 0) {
            cycleTime = math::Repeat(cycleTime, duration);
            return;
        }
        // The last particles were born at the end of the cycle and live on past it.
        state = State::Draining;
        drainLeft = startLifetime - (cycleTime - duration);
        cycleTime = duration;
    }
    if (state == State::Draining) {
        drainLeft -= dt;
        if (drainLeft <= 0) state = State::Stopped;
    }
}

void ParticleSystem::Reflect(FieldVisitor& f) {
    f.Field("duration", duration);
    f.Field("loop", loop);
    f.Field("playOnAwake", playOnAwake);
    f.Field("startLifetime", startLifetime);
    f.Field("startColor", startColor);
}

}  // namespace engine
