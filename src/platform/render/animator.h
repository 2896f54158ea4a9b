// A small state machine driving a model's animation: named states, trigger parameters and the transitions
// they fire ("Any" leaves from every state). Triggers stay set until a transition consumes them.
#pragma once

#include <string>
#include <vector>

#include "platform/object/component.h"
#include "platform/object/field_visitor.h"

namespace engine {

struct AnimatorTransition {
    std::string from;  // a state name, or "Any"
    std::string trigger;
    std::string to;
    void Reflect(FieldVisitor& f) {
        f.Field("from", from);
        f.Field("trigger", trigger);
        f.Field("to", to);
    }
};

class Animator : public Behaviour {
public:
    std::vector<std::string> states;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorTransition> transitions;
    float speed = 1;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Empty while the machine has no states.
    const std::string& CurrentState() const { return current; }
    bool IsInState(const std::string& name) const { return current == name; }
    // Seconds of game time (times speed) since the current state was entered.
    float StateTime() const { return stateTime; }

    void Awake() override;
    void Update() override;
    void Reflect(FieldVisitor& f) override;

private:
    void Enter(const std::string& state);
    std::string current;
    float stateTime = 0;
    std::vector<std::string> setTriggers;
    std::vector<std::pair<std::string, bool>> bools;
};

}  // namespace engine
