/*
 * Gives static access to the current engine's screen. The size lives in the engine itself, the
 * full-screen flag, request counter and dpi in the render world's state.
 */
#include "platform/render/screen.h"

#include "platform/engine.h"
#include "platform/render/render_world.h"

namespace engine {

int Screen::Width() {
    return Engine::Current().ScreenWidth();
}
int Screen::Height() {
    return Engine::Current().ScreenHeight();
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    // A bad size drops the whole request: the full-screen flag and the counter stay as they were.
    if (width < 1 || height < 1) return;
    Engine& e = Engine::Current();
    e.SetScreenSize(width, height);
    ScreenState& s = e.Render().ScreenInfo();
    s.fullScreen = fullScreen;
    ++s.requestVersion;
}

bool Screen::FullScreen() {
    return Engine::Current().Render().ScreenInfo().fullScreen;
}

void Screen::SetFullScreen(bool on) {
    ScreenState& s = Engine::Current().Render().ScreenInfo();
    s.fullScreen = on;
    // Counts as a request even when the flag does not change.
    ++s.requestVersion;
}

unsigned Screen::RequestVersion() {
    return Engine::Current().Render().ScreenInfo().requestVersion;
}
float Screen::Dpi() {
    return Engine::Current().Render().ScreenInfo().dpi;
}

}  // namespace engine
