/*
 * Translates front-end events into calls on the engine's input, with SDL key codes mapped to the
 * engine's own on the way. Pointer and text events pass through with their values unchanged, while
 * a key without a counterpart is dropped.
 */
#include "engine_input_feed.h"

#include "platform/engine.h"
#include "platform/input/input.h"

namespace frontend {

namespace {

using engine::KeyCode;

// Valid only while the engine's codes for letters, digits and function keys run without gaps, in
// the same order as SDL's.
KeyCode Offset(KeyCode first, int by) {
    return static_cast<KeyCode>(static_cast<int>(first) + by);
}

}  // namespace

KeyCode KeyCodeOf(SDL_Keycode key) {
    // SDL numbers these three groups consecutively, so the distance from the first key carries
    // over: SDLK_d is 3 past SDLK_a and becomes KeyCode::A + 3, and F5 becomes F1 + 4.
    if (key >= SDLK_a && key <= SDLK_z) return Offset(KeyCode::A, key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return Offset(KeyCode::Alpha0, key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return Offset(KeyCode::F1, key - SDLK_F1);
    switch (key) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_RETURN:
        // The keypad's Enter shares a code with Return, so the engine cannot tell them apart.
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        default:
            return KeyCode::None;
    }
}

void ForwardToEngine(engine::Engine& game, const InputEvent& event) {
    engine::Input& input = game.GetInput();
    switch (event.type) {
        case InputEvent::Type::PointerDown:
            input.FeedPointerDown(event.pointerId, event.position);
            break;
        case InputEvent::Type::PointerMove:
            input.FeedPointerMove(event.pointerId, event.position);
            break;
        case InputEvent::Type::PointerUp:
            input.FeedPointerUp(event.pointerId, event.position);
            break;
        case InputEvent::Type::Key:
            // Press and release take the same path, so an unmapped key leaves no trace of either
            // in the engine.
            if (KeyCode k = KeyCodeOf(event.key); k != KeyCode::None) input.FeedKey(k, event.down);
            break;
        case InputEvent::Type::Text:
            input.FeedText(event.text);
            break;
        default:
            break;
    }
}

}  // namespace frontend
