// The page's touches and mouse in the engine's input feed: the mouse's left button is pointer 0, touches are
// pointers 1, 2, … in the order they went down (ids reused once lifted), positions are canvas pixels from the
// bottom left. One per page; it registers the html5 callbacks on the canvas itself.
#pragma once

#include <functional>
#include <map>

#include "platform/object/math.h"

namespace engine {
class Engine;
}

namespace frontend {

class WebInput {
public:
    static constexpr int kMousePointer = 0;

    WebInput(engine::Engine& game, const char* canvasSelector);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Canvas pixels per CSS pixel (the page gives positions in CSS pixels) and the canvas height in pixels.
    void SetScale(double pixelsPerCssPixel, int pixelHeight);
    // Lifts every held pointer where it last was: a hidden page never sends their release.
    void ReleaseAll();
    // Called once, inside the first lifted touch or click of the page: browsers let sound start only there.
    void OnFirstGesture(std::function<void()> callback) { firstGesture = std::move(callback); }

    // For the html5 callbacks.
    void Touch(int phase, long identifier, double cssX, double cssY);
    void Mouse(int phase, double cssX, double cssY);
    enum Phase { kDown = 0, kMove = 1, kUp = 2 };

private:
    engine::Vector2 ToCanvas(double cssX, double cssY) const;
    void GestureEnded();
    int FreeTouchId() const;

    engine::Engine& game;
    const char* canvas;
    double scale = 1;
    int height = 1280;
    std::map<long, std::pair<int, engine::Vector2>> touches;  // browser id -> pointer, last position
    bool mouseHeld = false;
    engine::Vector2 mousePosition{0};
    std::function<void()> firstGesture;
};

}  // namespace frontend
