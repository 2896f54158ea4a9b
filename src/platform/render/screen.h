// Screen facade over the engine's screen size: width and height in pixels, resolution requests, full screen.
// Headless, a request applies at once; with a window the front-end resizes and reports the size it got.
#pragma once

namespace engine {

enum class FullScreenMode { Windowed, FullScreenWindow };

class Screen {
public:
    static int Width();
    static int Height();
    // Sizes below 1 are refused.
    static void SetResolution(int width, int height, bool fullScreen);
    static bool FullScreen();
    static void SetFullScreen(bool on);
    // Bumped on every request; the front-end compares it to act on new requests only.
    static unsigned RequestVersion();
    static float Dpi();
};

// Per-engine screen state the facade reads and writes; owned by the render world.
struct ScreenState {
    bool fullScreen = false;
    unsigned requestVersion = 0;
    float dpi = 160;
};

}  // namespace engine
