// The game window and its OpenGL 3.3 core context, made through SDL2. Owns SDL's video subsystem while open:
// only the desktop front-end makes one, never the headless runner.
#pragma once

#include <string>

struct SDL_Window;

namespace frontend {

struct WindowOptions {
    std::string title = "turretgrid";
    int width = 720;  // window points
    int height = 1280;
    // Screenshots draw into a window nobody sees (with SDL's offscreen driver there is no window at all).
    bool hidden = false;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with the reason in `error` when SDL has no video, no window or no 3.3 core context.
    bool Open(const WindowOptions& options, std::string& error);
    void Swap();
    // Tries to sync swaps to the display; false when the driver cannot.
    bool SetVsync(bool on);
    void ToggleFullscreen();
    bool IsFullscreen() const { return fullscreen; }

    // Size in window points (mouse coordinates) and in drawable pixels (what GL draws; larger on high-DPI).
    void PointSize(int& width, int& height) const;
    void PixelSize(int& width, int& height) const;
    SDL_Window* Handle() const { return window; }
    const std::string& VideoDriver() const { return driver; }
    const std::string& GlRendererName() const { return glName; }

private:
    SDL_Window* window = nullptr;
    void* context = nullptr;
    bool sdlStarted = false;
    bool fullscreen = false;
    std::string driver;
    std::string glName;
};

}  // namespace frontend
