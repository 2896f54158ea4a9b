// A particle effect as the game controls it: play, stop, playing, duration. It emits for `duration` seconds
// of game time (forever when looping); it counts as playing until the last particle has lived out
// `startLifetime`. The front-end spawns the particles it draws from this state.
#pragma once

#include "platform/object/component.h"
#include "platform/object/field_visitor.h"
#include "platform/object/math.h"

namespace engine {

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleSystem : public Behaviour {
public:
    float duration = 5;  // seconds of emission per cycle
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5;  // seconds each particle lives
    Color startColor = Color::White();

    // `withChildren` also plays the particle systems below this object.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior how = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Emitting, or particles still alive.
    bool IsPlaying() const { return state == State::Emitting || state == State::Draining; }
    bool IsEmitting() const { return state == State::Emitting; }
    bool IsPaused() const { return state == State::Paused; }
    // Seconds into the current cycle.
    float Time() const { return cycleTime; }

    // Plays when `playOnAwake`, from the start, each time the object is switched on.
    void OnEnable() override;
    void Update() override;
    void Reflect(FieldVisitor& f) override;

private:
    enum class State { Stopped, Emitting, Draining, Paused };
    template <typename Fn>
    void ForTree(bool withChildren, Fn fn);
    State state = State::Stopped;
    State pausedFrom = State::Stopped;
    float cycleTime = 0;
    float drainLeft = 0;
};

}  // namespace engine
