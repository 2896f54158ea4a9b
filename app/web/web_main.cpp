// turretgrid in the browser: mounts the save folder, then starts the game on the page's canvas and runs it
// on the page's animation frames. Bad game data shows an error page instead of the game.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <memory>
#include <string>

#include "web_app.h"

namespace {

std::unique_ptr<frontend::WebApp> app;

void RunFrame(void*) {
    app->Frame(emscripten_get_now() / 1000.0);
}

void StartGame() {
    app = std::make_unique<frontend::WebApp>(frontend::WebOptions{});
    std::string error;
    if (!app->Start(error)) {
        std::cerr << "turretgrid: cannot start: " << error << "\n";
        frontend::ShowErrorPage("turretgrid cannot start", error);
        app.reset();
        return;
    }
    emscripten_set_main_loop_arg(RunFrame, nullptr, 0, EM_FALSE);
}

}  // namespace

// The test hook: the game's state as JSON (level, coins, turrets, the buy button's page position).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tg_state() {
    static std::string text;
    text = app ? app->StateJson() : std::string("{}");
    return text.c_str();
}

// The test hook for a game further on: the bot plays `levels` levels now (see WebApp::Autoplay).
extern "C" EMSCRIPTEN_KEEPALIVE int tg_autoplay(int levels, int maxFrames) {
    return app ? app->Autoplay(levels, maxFrames) : 0;
}

int main() {
    frontend::MountSaveFolder(frontend::WebOptions{}.saveDir, StartGame);
    return 0;
}
