/*
 * Translate takes one SDL event at a time and appends what it means, handing window and touch
 * events to their own helpers. Two pieces of state, the held mouse button and the map of held
 * fingers, decide what passes: a move or release counts only after its press, so the events of a
 * pointer id stay paired. Positions are computed from the sizes last given to SetSizes, so it has
 * to be called again when the window changes.
 */
#include "sdl_input.h"

#include <SDL2/SDL_touch.h>

namespace frontend {

// Sizes below 1 become 1: FromMouse divides by the point sizes, and a zero there would give
// infinite positions.
void SdlInputTranslator::SetSizes(int pw, int ph, int xw, int xh) {
    pointWidth = pw > 0 ? pw : 1;
    pointHeight = ph > 0 ? ph : 1;
    pixelWidth = xw > 0 ? xw : 1;
    pixelHeight = xh > 0 ? xh : 1;
}

Vector2 SdlInputTranslator::FromMouse(int x, int y) const {
    // Pixels per point, above 1 on a high-density screen. With 360x640 points and 720x1280 pixels
    // both factors are 2, so the mouse at (10, 20) becomes (20, 1280 - 1 - 40) = (20, 1239).
    float sx = static_cast<float>(pixelWidth) / static_cast<float>(pointWidth);
    float sy = static_cast<float>(pixelHeight) / static_cast<float>(pointHeight);
    // SDL counts rows from the top; the game counts pixels from the bottom.
    return {static_cast<float>(x) * sx, static_cast<float>(pixelHeight) - 1.0f - static_cast<float>(y) * sy};
}

// SDL gives touches as fractions of the window from the top left, so the point sizes play no part:
// (0.25, 0.25) on 720x1280 pixels becomes (180, 960).
Vector2 SdlInputTranslator::FromTouch(float x, float y) const {
    return {x * static_cast<float>(pixelWidth), (1.0f - y) * static_cast<float>(pixelHeight)};
}

// The smallest id from 1 up that no held finger has; 0 stays the mouse's. With fingers 1 and 2
// down and 1 lifted, the next finger gets 1 again.
int SdlInputTranslator::FreeFingerId() const {
    for (int id = 1;; ++id) {
        bool used = false;
        for (const auto& [key, f] : fingers)
            used = used || f.pointerId == id;
        if (!used) return id;
    }
}

// Also forgets what was held, so a real release that arrives later finds no press and is dropped
// instead of being sent twice.
void SdlInputTranslator::ReleaseAll(std::vector<InputEvent>& out) {
    if (mouseHeld) {
        out.push_back(InputEvent::Pointer(InputEvent::Type::PointerUp, kMousePointer, mousePosition));
        mouseHeld = false;
    }
    for (const auto& [key, f] : fingers)
        out.push_back(InputEvent::Pointer(InputEvent::Type::PointerUp, f.pointerId, f.position));
    fingers.clear();
}

void SdlInputTranslator::TranslateWindow(const SDL_WindowEvent& e, std::vector<InputEvent>& out) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The releases go out before the focus change, so drags have ended by the time the
            // game hears that focus is lost.
            ReleaseAll(out);
            out.push_back(InputEvent::Switch(InputEvent::Type::Focus, false));
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.push_back(InputEvent::Switch(InputEvent::Type::Focus, true));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Carries no size; the new one has to reach this class through SetSizes.
            out.push_back(InputEvent::Of(InputEvent::Type::Resized));
            break;
        default:
            break;
    }
}

void SdlInputTranslator::TranslateTouch(const SDL_TouchFingerEvent& e, std::vector<InputEvent>& out) {
    if (e.touchId == SDL_MOUSE_TOUCHID) return;  // a copy of a mouse event, already handled as the mouse
    Vector2 p = FromTouch(e.x, e.y);
    auto it = fingers.find(e.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        if (it != fingers.end()) return;  // a second down for the same finger: keep the first
        int id = FreeFingerId();
        fingers.emplace(e.fingerId, Finger{id, p});
        out.push_back(InputEvent::Pointer(InputEvent::Type::PointerDown, id, p));
        return;
    }
    if (it == fingers.end()) return;  // moved or lifted without ever going down here
    // Kept even for a plain move, because ReleaseAll lifts the finger at this stored position.
    it->second.position = p;
    if (e.type == SDL_FINGERMOTION) {
        out.push_back(InputEvent::Pointer(InputEvent::Type::PointerMove, it->second.pointerId, p));
    } else {
        out.push_back(InputEvent::Pointer(InputEvent::Type::PointerUp, it->second.pointerId, p));
        fingers.erase(it);
    }
}

void SdlInputTranslator::Translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_QUIT:
            out.push_back(InputEvent::Of(InputEvent::Type::Quit));
            break;
        case SDL_WINDOWEVENT:
            TranslateWindow(event.window, out);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const SDL_MouseButtonEvent& b = event.button;
            // Mouse events that SDL makes up from touches are dropped here, since the same touch
            // also arrives as a finger event and would press twice.
            if (b.which == SDL_TOUCH_MOUSEID || b.button != SDL_BUTTON_LEFT) break;
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down == mouseHeld) break;  // no second press without a release, no release without a press
            mouseHeld = down;
            mousePosition = FromMouse(b.x, b.y);
            out.push_back(
                InputEvent::Pointer(down ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
                                    kMousePointer, mousePosition));
            break;
        }
        case SDL_MOUSEMOTION:
            // Motion without the button held is dropped: a finger has no hover.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseHeld) break;
            mousePosition = FromMouse(event.motion.x, event.motion.y);
            out.push_back(InputEvent::Pointer(InputEvent::Type::PointerMove, kMousePointer, mousePosition));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            TranslateTouch(event.tfinger, out);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat != 0) break;  // held keys stay held; the engine needs no repeats
            out.push_back(
                InputEvent::Switch(InputEvent::Type::Key, event.type == SDL_KEYDOWN, event.key.keysym.sym));
            break;
        case SDL_TEXTINPUT: {
            InputEvent typed = InputEvent::Of(InputEvent::Type::Text);
            typed.text = event.text.text;
            out.push_back(std::move(typed));
            break;
        }
        default:
            break;
    }
}

}  // namespace frontend
