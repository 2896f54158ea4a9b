// Placed in a level scene: the player's first touch on the playfield starts the level (GameC::LevelStart),
// which hides the level progress row. Once per level load.
#pragma once

#include "platform/object/component.h"

class LevelStartOnFirstTouch : public engine::Behaviour {
public:
    void Start() override;
    void OnDestroy() override;

private:
    void InputSystem_OnTouch();
    bool subscribed = false;
};
