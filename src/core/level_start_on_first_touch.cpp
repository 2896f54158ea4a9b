/*
 * Subscribes to the input system in Start and turns one touch into GameC::LevelStart. The
 * `subscribed` flag ties the methods together: the first touch clears it and unsubscribes, and
 * OnDestroy unsubscribes only if no touch came.
 */
#include "core/level_start_on_first_touch.h"

#include "core/game_c.h"
#include "input/input_system.h"
#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/world.h"

TG_REGISTER_COMPONENT(LevelStartOnFirstTouch);

void LevelStartOnFirstTouch::Start() {
    if (InputSystem* input = InputSystem::Instance()) {
        input->OnTouch.Subscribe(this, &LevelStartOnFirstTouch::InputSystem_OnTouch);
        subscribed = true;
    }
}

void LevelStartOnFirstTouch::InputSystem_OnTouch() {
    if (!subscribed) return;
    // Cleared before LevelStart runs, so a touch raised again from inside it does nothing.
    subscribed = false;
    if (InputSystem* input = InputSystem::Instance()) {
        input->OnTouch.Unsubscribe(this, &LevelStartOnFirstTouch::InputSystem_OnTouch);
    }
    if (GameC* game = GameC::Instance()) game->LevelStart();
}

void LevelStartOnFirstTouch::OnDestroy() {
    // The input system lives in the main scene and outlasts every level.
    if (!subscribed) return;
    // The search simply finds nothing if the input system is already gone at teardown.
    if (auto* input = engine::Engine::Current().GetWorld().FindObjectOfType<InputSystem>()) {
        input->OnTouch.Unsubscribe(this, &LevelStartOnFirstTouch::InputSystem_OnTouch);
    }
}
