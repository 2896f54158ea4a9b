// The browser front-end: one game on a page. It fits the canvas to the page in device pixels, feeds the
// page's touches to the engine, ticks and draws on every animation frame, plays the game's sounds from the
// first touch on, reports the page going hidden through the social SDK, and copies the store to the
// browser's IndexedDB after every write.
#pragma once

#include <memory>
#include <string>

#include "audio_mixer.h"
#include "render_frame.h"
#include "scene_collector.h"

namespace engine {
class Engine;
}

namespace frontend {

class AutoplayBot;
class GlRenderer;
class WebInput;

struct WebOptions {
    std::string assetsDir = "/assets";
    std::string saveDir = "/save";  // mounted on IndexedDB before the app starts
    std::string regularFont = "/fonts/DejaVuSans.ttf";
    std::string boldFont = "/fonts/DejaVuSans-Bold.ttf";
    const char* canvas = "#canvas";
};

class WebApp {
public:
    explicit WebApp(WebOptions options);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Loads the game data and opens WebGL2; false with the reason (naming the file at fault) in `error`.
    bool Start(std::string& error);
    // One animation frame: `now` in seconds of the page's clock.
    void Frame(double now);
    void PageShown(bool shown);
    // Lets the bot play `levels` levels at once at 1/60 s a frame, nothing drawn (at most `maxFrames`
    // frames), for tests that need a game further on; returns the frames ticked.
    int Autoplay(int levels, int maxFrames);
    // The game as a test sees it, as one JSON object (see docs/web.md).
    std::string StateJson();

private:
    void FitCanvas();
    void SyncSaveIfWritten();

    WebOptions options;
    std::unique_ptr<engine::Engine> game;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<WebInput> input;
    std::unique_ptr<AutoplayBot> bot;
    SceneCollector scene;
    AudioMixer mixer;
    int context = 0;
    int width = 0, height = 0;
    double pixelsPerCss = 1;
    double frameMs = 0;
    double lastFrame = -1;
    int savedWrites = 0;
    bool shown = true;
};

// Puts the page's save folder on IndexedDB and reads it back; `ready` runs once the files are there (also
// when the browser refuses storage: the game then keeps its save for this visit only).
void MountSaveFolder(const std::string& dir, void (*ready)());
// Copies the save folder to IndexedDB now (one copy at a time; a write during a copy starts another after
// it).
void SyncSaveFolder();
// Replaces the page with a readable error, as the desktop's exit on bad data does.
void ShowErrorPage(const std::string& title, const std::string& detail);

}  // namespace frontend
