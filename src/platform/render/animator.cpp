#include "platform/render/animator.h"

#include <algorithm>

#include "platform/object/component_registry.h"
#include "platform/object/time.h"

namespace engine {

TG_REGISTER_COMPONENT(Animator);

void Animator::SetTrigger(const std::string& name) {
    if (!IsTriggerSet(name)) setTriggers.push_back(name);
}
void Animator::ResetTrigger(const std::string& name) {
    std::erase(setTriggers, name);
}
bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(setTriggers.begin(), setTriggers.end(), name) != setTriggers.end();
}

void Animator::SetBool(const std::string& name, bool value) {
    for (auto& b : bools) {
        if (b.first == name) {
            b.second = value;
            return;
        }
    }
    bools.emplace_back(name, value);
}
bool Animator::GetBool(const std::string& name) const {
    for (const auto& b : bools) {
        if (b.first == name) return b.second;
    }
    return false;
}

void Animator::Enter(const std::string& state) {
    current = state;
    stateTime = 0;
}

void Animator::Awake() {
    // Room for every trigger the transitions name, so that setting one in play (a death) allocates nothing.
    setTriggers.reserve(transitions.size());
    if (!defaultState.empty())
        Enter(defaultState);
    else if (!states.empty())
        Enter(states.front());
}

void Animator::Update() {
    stateTime += Time::Get().deltaTime * speed;
    // Nothing can fire without a trigger, which is most frames of most animators: skip the name checks.
    if (setTriggers.empty()) return;
    // One transition per frame, the first listed that matches, as a real animator advances per evaluation.
    for (const AnimatorTransition& t : transitions) {
        if ((t.from == "Any" || t.from == current) && IsTriggerSet(t.trigger)) {
            ResetTrigger(t.trigger);
            Enter(t.to);
            return;
        }
    }
}

void Animator::Reflect(FieldVisitor& f) {
    f.Field("states", states);
    f.Field("defaultState", defaultState);
    f.Field("transitions", transitions);
    f.Field("speed", speed);
}

}  // namespace engine
