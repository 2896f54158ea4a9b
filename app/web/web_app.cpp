/*
 * Runs the game in a browser page. Start builds the engine, the watching bot, the WebGL2 context,
 * the renderer and the input in that order, and has to succeed before frames are run. Each Frame
 * fits the canvas, ticks the engine, passes its sound requests to the mixer, collects the scene
 * and draws it. Storage writes are noticed by comparing write counts, after which the save folder
 * is synced. PageShown stops and resumes the frames as the page is hidden and shown, while
 * Autoplay and StateJson let a caller drive and inspect the running game.
 */
#include "web_app.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "autoplay_bot.h"
#include "core/menu_ui.h"
#include "gl_api.h"
#include "gl_renderer.h"
#include "headless_runner.h"
#include "persistence/save_load_data.h"
#include "persistence/save_load_system.h"
#include "platform/audio/audio_listener.h"
#include "platform/engine.h"
#include "platform/object/time.h"
#include "platform/object/world.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/social_sdk.h"
#include "platform/storage/log.h"
#include "platform/storage/storage.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "turret_stack/player_manager.h"
#include "turret_stack/turret_dash.h"
#include "web_input.h"

namespace frontend {

namespace {

// `user` is the WebApp given at registration, so the callback must be removed before that object
// dies.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    static_cast<WebApp*>(user)->PageShown(e->hidden == EM_FALSE);
    return EM_FALSE;
}

}  // namespace

WebApp::WebApp(WebOptions o) : options(std::move(o)) {}

// The order matters: the page callback goes first because it holds `this`, the renderer goes while
// its GL context still exists, the game outlives the input and bot that refer to it, and the
// folder is synced only after the game's last flush.
WebApp::~WebApp() {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    input.reset();
    bot.reset();  // it watches the game's events
    renderer.reset();
    if (context != 0) emscripten_webgl_destroy_context(context);
    game.reset();  // flushes the store
    SyncSaveFolder();
}

bool WebApp::Start(std::string& error) {
    // Sets width and height before the engine is configured with them; there is no game or input
    // to tell yet.
    FitCanvas();
    engine::EngineConfig config;
    config.saveDir = options.saveDir;
    config.assetsDir = options.assetsDir;
    config.screenWidth = width;
    config.screenHeight = height;
    config.seed = static_cast<uint32_t>(emscripten_get_now());
    game = std::make_unique<engine::Engine>(config);
    if (!engine::LoadBuild(options.assetsDir, error)) return false;
    // The bot only watches until a test asks it to play (Autoplay); it has to see the first level load.
    bot = std::make_unique<AutoplayBot>(0);
    bot->BeforeFrame(*game);

    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.antialias = EM_FALSE;
    context = emscripten_webgl_create_context(options.canvas, &attributes);
    if (context <= 0) {
        error = "this browser could not give the game WebGL2";
        // Failure codes are zero or negative; storing 0 keeps the destructor from destroying a
        // context that was never made.
        context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(context);
    GlRendererOptions fonts;
    fonts.regularFont = options.regularFont;
    fonts.boldFont = options.boldFont;
    renderer = std::make_unique<GlRenderer>(fonts);
    if (!renderer->Create(error)) return false;
    engine::Log::Info(std::string("WebGL2 up: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)));

    input = std::make_unique<WebInput>(*game, options.canvas);
    // Browsers hold back audio until the user has touched the page, so the mixer opens from the
    // first gesture.
    input->OnFirstGesture([this] { mixer.Open(); });
    // Run again now that the input exists, because the first call could not give it the scale.
    FitCanvas();
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    // The baseline for SyncSaveIfWritten: only writes counted after this point cause a sync.
    savedWrites = game->GetStorage().WriteCount();
    return true;
}

void WebApp::FitCanvas() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(options.canvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // At least 1, so a canvas without layout never makes a zero-sized target. 360x640 CSS pixels
    // at a ratio of 2 give 720x1280.
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    // Taken from the rounded width, not the raw ratio: 333 CSS pixels at 1.5 round to 500, and 500
    // / 333 is about 1.5015.
    pixelsPerCss = cssWidth > 0 ? w / cssWidth : ratio;
    // Comes before the early return: the scale can be new to the input even when the pixel size
    // has not changed.
    if (input) input->SetScale(pixelsPerCss, h);
    if (w == width && h == height) return;
    width = w;
    height = h;
    emscripten_set_canvas_element_size(options.canvas, w, h);
    if (game) game->SetScreenSize(w, h);
}

void WebApp::Frame(double now) {
    if (!game || !shown) return;
    // The first frame and the one after a hidden page count as one ordinary frame, not the time away.
    const double seconds = lastFrame < 0 ? 1.0 / 60.0 : now - lastFrame;
    lastFrame = now;
    // Done before the tick, so the engine, the collector and the renderer all work with one size
    // in this frame.
    FitCanvas();
    const double start = emscripten_get_now();
    game->Tick(static_cast<float>(seconds));
    // Until the first touch the mixer is closed and only drops the requests.
    mixer.Apply(game->Audio().TakeRequests(), game->Audio());
    RenderFrame frame;
    scene.Collect(*game, width, height, frame);
    renderer->Draw(frame, width, height);
    // What the frame cost here; the browser's compositing and a software GPU come on top.
    frameMs = emscripten_get_now() - start;
    SyncSaveIfWritten();
}

void WebApp::SyncSaveIfWritten() {
    // Compares counts, so several writes in one frame cost a single sync and frames without writes
    // cost none.
    const int writes = game->GetStorage().WriteCount();
    if (writes == savedWrites) return;
    savedWrites = writes;
    SyncSaveFolder();
}

void WebApp::PageShown(bool nowShown) {
    // Repeated reports of the same state stop here, so the steps below run once per change.
    if (!game || nowShown == shown) return;
    shown = nowShown;
    if (!shown) {
        // Pointers held when the page goes away may never send their release, so they are lifted
        // now.
        input->ReleaseAll();
        // A phone may end a hidden page without warning: keep what was played.
        game->GetStorage().SaveNow();
        SyncSaveIfWritten();
    }
    // A negative value makes Frame use 1/60 s next instead of the time spent hidden.
    lastFrame = -1;
    engine::sdk::SocialSdk::Get().ReportGameShown(shown);
    // No animation frames come while hidden: the game's pause has to reach the voices now.
    mixer.Apply({}, game->Audio());
}

int WebApp::Autoplay(int levels, int maxFrames) {
    if (!game || !bot) return 0;
    // The results list keeps growing over calls, so the goal is relative: with 3 results and 2
    // levels asked for, the run aims at 5 and the log below starts at index 3. Negative levels
    // count as 0.
    const size_t wanted = bot->Results().size() + static_cast<size_t>(std::max(levels, 0));
    HeadlessOptions run;
    run.frames = maxFrames;
    // The count is tested first, so the bot does not act again once the goal is met; the bot can
    // also end the run by returning false.
    run.keepGoing = [&](engine::Engine& g) { return bot->Results().size() < wanted && bot->BeforeFrame(g); };
    const int ticked = RunHeadless(*game, run);
    for (size_t i = wanted - static_cast<size_t>(std::max(levels, 0)); i < bot->Results().size(); ++i)
        engine::Log::Info("Autoplay: " + AutoplayBot::Describe(bot->Results()[i]));
    SyncSaveIfWritten();
    return ticked;
}

// Without a game the answer is "{}". Level and coins appear only when save data exists, and
// buyButton only while the button is active, so readers must allow for missing keys; turrets is an
// array even when empty.
std::string WebApp::StateJson() {
    nlohmann::json state = nlohmann::json::object();
    if (!game) return state.dump();
    state["frame"] = game->GetTime().frameCount;
    state["width"] = width;
    state["height"] = height;
    state["paused"] = game->GetTime().timeScale == 0.0f;
    state["shown"] = shown;
    state["frameMs"] = frameMs;
    state["sound"] = mixer.IsOpen();
    if (SaveLoadData* data = SLS::Data()) {
        state["level"] = data->Game.Level.Value();
        state["coins"] = data->Game.Coins.Value();
    }
    nlohmann::json turrets = nlohmann::json::array();
    // Looked up quietly: between scenes there is none, and the managers' own accessors would log that.
    engine::World& world = game->GetWorld();
    if (auto* players = world.FindObjectOfType<PlayerManager>()) {
        for (const auto& cell : players->PlatformsToMove()) {
            if (!cell) continue;
            const engine::Vector3 at = cell->GetTransform().LocalPosition();
            // The tier is reported one above its enum value, so value 0 reads as 1.
            turrets.push_back({{"x", at.x}, {"z", at.z}, {"tier", static_cast<int>(cell->TurretTier()) + 1}});
        }
    }
    state["turrets"] = turrets;
    auto* menu = world.FindObjectOfType<MenuUI>();
    engine::Button* buy = menu != nullptr ? menu->buyNewTurret.Get() : nullptr;
    if (buy != nullptr && buy->GetSceneObject().ActiveInHierarchy()) {
        if (auto* rect = dynamic_cast<const engine::RectTransform*>(&buy->GetTransform())) {
            engine::Vector3 corners[4];
            rect->GetWorldCorners(corners);
            // Page coordinates (CSS pixels from the top left), where a finger would press it.
            const double x = (corners[0].x + corners[2].x) * 0.5 / pixelsPerCss;
            // The y axis is flipped before scaling. Opposite corners at (300, 100) and (420, 200)
            // have their middle at (360, 150); with height 1280 and 2 pixels per CSS pixel that
            // gives x = 180 and y = 1130 / 2 = 565.
            const double y = (height - (corners[0].y + corners[2].y) * 0.5) / pixelsPerCss;
            state["buyButton"] = {x, y};
        }
    }
    return state.dump();
}

}  // namespace frontend
