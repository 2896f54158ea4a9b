// Keyboard keys the game and the front-end agree on. The front-end maps its own key codes onto these.
#pragma once

#include <string>

namespace engine {

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    Delete,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count  // not a key: the number of codes
};

// "UpArrow", "T", "Alpha1", "F11" ...; the name of KeyCode::None for out-of-range codes.
const char* KeyCodeName(KeyCode key);
// KeyCode::None when no key has that name.
KeyCode KeyCodeFromName(const std::string& name);

}  // namespace engine
