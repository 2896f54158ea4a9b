/*
 * Browser touch and mouse callbacks become the engine's pointer down, move and up calls here. The
 * free callbacks reduce an event type to a phase and pass it with CSS positions to Touch or Mouse,
 * which convert to canvas pixels and remember what is held. A move or release counts only if its
 * press was recorded, so the engine gets no up without a down. SetScale has to follow a canvas
 * resize, since positions are converted on arrival with the current scale and height.
 */
#include "web_input.h"

#include <emscripten/html5.h>

#include "platform/engine.h"
#include "platform/input/input.h"

namespace frontend {

namespace {

// Touch end, touch cancel and mouse up all reach the default, so a cancelled touch is released
// like a lifted one.
int PhaseOf(int eventType) {
    switch (eventType) {
        case EMSCRIPTEN_EVENT_TOUCHSTART:
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            return WebInput::kDown;
        case EMSCRIPTEN_EVENT_TOUCHMOVE:
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            return WebInput::kMove;
        default:
            return WebInput::kUp;
    }
}

EM_BOOL OnTouch(int eventType, const EmscriptenTouchEvent* e, void* user) {
    auto* input = static_cast<WebInput*>(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The event also lists fingers that did not change; passing them on at a touchend would
        // lift fingers still on the glass.
        if (t.isChanged) input->Touch(PhaseOf(eventType), t.identifier, t.targetX, t.targetY);
    }
    // Handled: no scrolling or zooming of the page, and no mouse events copied from the touch.
    return EM_TRUE;
}

EM_BOOL OnMouse(int eventType, const EmscriptenMouseEvent* e, void* user) {
    // The button field means something only for presses and releases, so moves skip the test;
    // Mouse drops them while nothing is held.
    if (e->button != 0 && eventType != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    // The canvas fills the page from its top-left corner, so page coordinates are canvas coordinates; moves
    // and releases are watched on the whole window so a drag that leaves the canvas still ends.
    static_cast<WebInput*>(user)->Mouse(PhaseOf(eventType), e->clientX, e->clientY);
    return EM_TRUE;
}

// Registers the callbacks for `user`, or takes them away for nullptr.
void Listen(const char* canvas, WebInput* user) {
    const auto touch = user != nullptr ? OnTouch : nullptr;
    const auto mouse = user != nullptr ? OnMouse : nullptr;
    emscripten_set_touchstart_callback(canvas, user, EM_TRUE, touch);
    emscripten_set_touchmove_callback(canvas, user, EM_TRUE, touch);
    emscripten_set_touchend_callback(canvas, user, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(canvas, user, EM_TRUE, touch);
    emscripten_set_mousedown_callback(canvas, user, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, mouse);
}

}  // namespace

// The selector is kept as a pointer and used again by the destructor, so its string must outlive
// this object.
WebInput::WebInput(engine::Engine& g, const char* canvasSelector) : game(g), canvas(canvasSelector) {
    Listen(canvas, this);
}

WebInput::~WebInput() {
    // The callbacks carry a raw `this`, so they must be gone before the object is.
    Listen(canvas, nullptr);
}

void WebInput::SetScale(double pixelsPerCssPixel, int pixelHeight) {
    scale = pixelsPerCssPixel;
    height = pixelHeight;
}

engine::Vector2 WebInput::ToCanvas(double cssX, double cssY) const {
    // Page y grows downwards and engine y upwards: with scale 2 and height 1280, CSS (10, 100)
    // becomes (20, 1080).
    return {static_cast<float>(cssX * scale), static_cast<float>(height - cssY * scale)};
}

int WebInput::FreeTouchId() const {
    // Takes the smallest free id, starting at 1 because 0 is the mouse: with 1 and 3 held, the
    // next finger gets 2.
    for (int id = 1;; ++id) {
        bool used = false;
        for (const auto& [key, t] : touches)
            used = used || t.first == id;
        if (!used) return id;
    }
}

void WebInput::Touch(int phase, long identifier, double cssX, double cssY) {
    engine::Input& in = game.GetInput();
    const engine::Vector2 at = ToCanvas(cssX, cssY);
    auto it = touches.find(identifier);
    if (phase == kDown) {
        // For a repeated down, emplace would keep the old entry while the engine got a second id
        // that no release would match.
        if (it != touches.end()) return;
        const int id = FreeTouchId();
        touches.emplace(identifier, std::make_pair(id, at));
        in.FeedPointerDown(id, at);
        return;
    }
    if (it == touches.end()) return;  // began outside the canvas
    it->second.second = at;
    if (phase == kMove) {
        in.FeedPointerMove(it->second.first, at);
    } else {
        in.FeedPointerUp(it->second.first, at);
        touches.erase(it);
        GestureEnded();
    }
}

void WebInput::Mouse(int phase, double cssX, double cssY) {
    engine::Input& in = game.GetInput();
    const engine::Vector2 at = ToCanvas(cssX, cssY);
    if (phase == kDown) {
        if (mouseHeld) return;
        mouseHeld = true;
        mousePosition = at;
        in.FeedPointerDown(kMousePointer, at);
        return;
    }
    if (!mouseHeld) return;
    mousePosition = at;
    if (phase == kMove) {
        in.FeedPointerMove(kMousePointer, at);
    } else {
        mouseHeld = false;
        in.FeedPointerUp(kMousePointer, at);
        GestureEnded();
    }
}

void WebInput::GestureEnded() {
    if (!firstGesture) return;
    // Emptied before the call, so the callback cannot run twice and may itself set a new one
    // without losing it.
    auto callback = std::move(firstGesture);
    firstGesture = nullptr;
    callback();
}

void WebInput::ReleaseAll() {
    engine::Input& in = game.GetInput();
    for (const auto& [key, t] : touches)
        in.FeedPointerUp(t.first, t.second);
    // Later moves or ends of these touches find no entry and are ignored, so no pointer is lifted
    // twice.
    touches.clear();
    if (mouseHeld) in.FeedPointerUp(kMousePointer, mousePosition);
    mouseHeld = false;
}

}  // namespace frontend
