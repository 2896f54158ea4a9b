// Hands the front-end's input events to the engine's input through its feeding side, the same path the
// timed scripts and the bot use.
#pragma once

#include <SDL2/SDL_keycode.h>

#include "platform/input/key_code.h"
#include "sdl_input.h"

namespace engine {
class Engine;
}

namespace frontend {

// The engine's key for an SDL key; KeyCode::None for keys the engine does not know.
engine::KeyCode KeyCodeOf(SDL_Keycode key);

// Pointers, keys and typed text go to `game`'s input; other events are not the engine's and are ignored.
void ForwardToEngine(engine::Engine& game, const InputEvent& event);

}  // namespace frontend
