// Turns SDL events into the front-end's own input events: the left mouse button is the primary finger
// (pointer 0), real touches are fingers 1, 2, … by the order they went down, positions are drawable pixels
// with the origin at the bottom left. One per window; the desktop loop feeds it every SDL event.
#pragma once

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "render_frame.h"

namespace frontend {

struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, Key, Text, Focus, Resized, Quit };
    Type type = Type::Quit;
    int pointerId = 0;
    Vector2 position{0};
    SDL_Keycode key = SDLK_UNKNOWN;
    // Key pressed (true) or released; Focus gained (true) or lost.
    bool down = false;
    // Text: the characters typed, UTF-8.
    std::string text;

    static InputEvent Of(Type t) {
        InputEvent e;
        e.type = t;
        return e;
    }
    static InputEvent Pointer(Type t, int id, Vector2 at) {
        InputEvent e = Of(t);
        e.pointerId = id;
        e.position = at;
        return e;
    }
    static InputEvent Switch(Type t, bool on, SDL_Keycode k = SDLK_UNKNOWN) {
        InputEvent e = Of(t);
        e.down = on;
        e.key = k;
        return e;
    }
};

class SdlInputTranslator {
public:
    static constexpr int kMousePointer = 0;

    // Window size in points (SDL's mouse coordinates) and drawable size in pixels.
    void SetSizes(int pointWidth, int pointHeight, int pixelWidth, int pixelHeight);
    // Appends what `event` means to `out`; events that mean nothing to the game append nothing.
    void Translate(const SDL_Event& event, std::vector<InputEvent>& out);
    int HeldPointers() const { return static_cast<int>(fingers.size()) + (mouseHeld ? 1 : 0); }

private:
    Vector2 FromMouse(int x, int y) const;
    Vector2 FromTouch(float x, float y) const;
    void TranslateWindow(const SDL_WindowEvent& e, std::vector<InputEvent>& out);
    void TranslateTouch(const SDL_TouchFingerEvent& e, std::vector<InputEvent>& out);
    // Lifts every finger and the mouse where they last were (focus lost mid-drag never sends their release).
    void ReleaseAll(std::vector<InputEvent>& out);
    int FreeFingerId() const;

    struct Finger {
        int pointerId;
        Vector2 position;
    };
    std::map<SDL_FingerID, Finger> fingers;
    bool mouseHeld = false;
    Vector2 mousePosition{0};
    int pointWidth = 720, pointHeight = 1280;
    int pixelWidth = 720, pixelHeight = 1280;
};

}  // namespace frontend
