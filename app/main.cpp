// turretgrid: the game's one executable. With a display it opens the game window; without a window it runs
// the same game headless at a fixed frame time, for tests, the bot and benchmarks.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "autoplay_bot.h"
#include "balance_report.h"
#include "developer_tools/perfomance_optimizator.h"
#include "engine_input_feed.h"
#include "headless_runner.h"
#include "persistence/save_load_system.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/input/input_recorder.h"
#include "platform/input/input_script.h"
#include "platform/object/application.h"
#include "platform/object/time.h"
#include "platform/scene/scene_dump.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/rewarded_ad.h"
#include "scene_collector.h"
#include "scene_faders/scene_fader_contoller.h"
#include "screen_size.h"
#include "ui/pause_menu_ui.h"
#include "window_module.h"

namespace {

// Tries XDG_DATA_HOME, then HOME, then a folder relative to the working directory. A variable that
// is set but empty counts as unset.
std::string DefaultSaveDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/turretgrid";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/turretgrid";
    }
    return ".turretgrid";
}

}  // namespace

// Parses the options, builds the engine from them and then takes one of three routes: screenshot,
// headless or window. The result is 2 for bad usage, a bad script or game data that does not load,
// and 1 for an output or window that fails or a stuck bot in a headless run. The balance report
// leaves early with its own code.
static int Run(int argc, char** argv) {
    CLI::App app{"turretgrid - slide, merge and fire your way to the boss"};
    app.set_version_flag("--version", "turretgrid " + engine::Application::Version());
    bool headless = false;
    int frames = 600;
    std::string saveDir = DefaultSaveDir();
    std::string assets = "assets";
    uint32_t seed = 1;
    std::string screenshot;
    std::string size = "720x1280";
    CLI::Option* headlessFlag =
        app.add_flag("--headless", headless, "Run without a window at a fixed frame time of 1/60 s");
    app.add_option("--frames", frames, "Frames to run headless (or before --screenshot) before exiting")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--save-dir", saveDir, "Directory for the save data, game.log and analytics");
    app.add_option("--assets", assets, "Game data folder");
    app.add_option("--seed", seed, "Seed of the game's random source");
    app.add_option("--screenshot", screenshot,
                   "Run --frames frames at 1/60 s, then draw the last one offscreen and write it as PNG");
    app.add_option("--size", size, "Screen size in pixels, WxH (window size at start)")
        ->check(CLI::Validator(
            [](std::string& s) {
                return frontend::ParseScreenSize(s) ? std::string() : "expected WxH, e.g. 720x1280";
            },
            "WxH"));
    std::string scriptPath;
    std::string dumpPath;
    std::string logPath;
    std::string recordPath;
    app.add_option("--record", recordPath,
                   "At exit, write every input the engine got, frame-stamped, with seed and screen size, "
                   "as a --script file");
    app.add_option("--script", scriptPath, "JSON list of timed inputs, fed through the same path as the window");
    app.add_option("--dump", dumpPath, "At exit, write every loaded scene as JSON to this file");
    app.add_option("--log", logPath, "Log file (default: game.log in the save directory)");
    bool autoplay = false;
    int levels = 0;
    app.add_flag("--autoplay", autoplay, "A bot plays through the same input path as a person");
    app.add_option("--levels", levels, "With --autoplay: stop after this many levels (0: run the frames)")
        ->check(CLI::NonNegativeNumber);
    std::string fader = "android";
    app.add_option("--fader", fader, "Level-transition cover: a platform's (android, ios) or a look by name")
        ->check(CLI::IsMember({"android", "ios", "black-screen", "circle", "logos", "cloud", "random-squares",
                               "wave-squares", "waves", "up-to-down"}));
    bool idle = false;
    app.add_flag("--idle", idle, "With --autoplay: the bot never touches the level, it only leaves end screens");
    bool noAds = false;
    app.add_flag("--no-ads", noAds, "Reward buttons show no stand-in advertisement (and so grant no reward)");
    bool logSounds = false;
    app.add_flag("--log-sounds", logSounds, "Write every sound played (and stopped) to the log as a \"Sound:\" line");
    std::string quality = "auto";
    app.add_option("--quality", quality, "Graphics preset after the first level loads: auto (measured), low or high")
        ->check(CLI::IsMember({"auto", "low", "high"}));
    int startLevel = 0;
    app.add_option("--level", startLevel, "Start at this level number (the saved level is set to it)")
        ->check(CLI::PositiveNumber);
    bool stopAtLevel = false;
    app.add_flag("--stop-at-level", stopAtLevel,
                 "Headless: end the run once the first level scene has played a frame, printing \"Level frame N\" "
                 "(times the start-up)")
        ->needs(headlessFlag);
    frontend::BalanceOptions balance;
    bool balanceReport = false;
    app.add_flag("--balance", balanceReport,
                 "Play --levels levels (default 12) on --seeds seeds with the bot and idle, print the table, write --html");
    app.add_option("--seeds", balance.seeds, "With --balance: seeds per level")->check(CLI::PositiveNumber);
    app.add_option("--jobs", balance.jobs, "With --balance: runs at the same time (default: every core)")
        ->check(CLI::PositiveNumber);
    app.add_option("--html", balance.htmlPath, "With --balance: where the HTML page goes");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 prints its message (or the help); every usage error leaves with one code, 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // Low stores false and high stores true; auto must leave the setting untouched, since either
    // value would count as forced.
    if (quality != "auto") Quenfel::DeveloperUtilities::PerfomanceOptimizator::forcedHighQuality = quality == "high";
    // Returns before this process makes an engine, loads a script or touches the save directory.
    if (balanceReport) {
        balance.executable = frontend::SelfExecutable(argv[0]);
        balance.assets = assets;
        balance.noAds = noAds;
        // 0 means --levels was not given (or given as 0), so the default in BalanceOptions stays.
        if (levels > 0) balance.levels = levels;
        balance.botRuns = !idle;
        return frontend::RunBalanceReport(balance);
    }
    Quenfel::SceneFaders::SceneFaderContoller::desktopFader = fader;

    // Lives as long as Run, because the headless options below keep a pointer to it.
    engine::InputScript script;
    if (!scriptPath.empty()) {
        std::string why;
        if (!script.Load(scriptPath, why)) {
            std::cerr << "turretgrid: bad script: " << why << "\n";
            return 2;
        }
    }
    // A recording brings the seed, screen size and length of its run; the command line still wins.
    const engine::InputScript::Header& recorded = script.GetHeader();
    // Asking for the option's count, not comparing with the default, lets an explicit --seed 1 win
    // over a recorded seed of 7.
    if (recorded.seed && app.count("--seed") == 0) seed = *recorded.seed;
    if (recorded.frames && app.count("--frames") == 0) frames = *recorded.frames;
    frontend::ScreenSize screen = *frontend::ParseScreenSize(size);
    // Width and height are taken only as a pair, so a header with just one of them leaves the size
    // as it was.
    if (recorded.width && recorded.height && app.count("--size") == 0) {
        screen = {*recorded.width, *recorded.height};
    }
    engine::EngineConfig config;
    config.saveDir = saveDir;
    config.assetsDir = assets;
    config.seed = seed;
    config.screenWidth = screen.width;
    config.screenHeight = screen.height;
    config.logFile = logPath;
    engine::Engine game(config);
    // An input that arrives between frames takes effect in the next one: at frameCount 41 it is
    // stamped 42, and on replay RunHeadless feeds it just before that same frame.
    engine::InputRecorder recorder([&game] { return game.GetTime().frameCount + 1; });
    if (!recordPath.empty()) game.GetInput().SetFeedObserver(&recorder);
    // Locals are destroyed in reverse order, so this clears the observer first, while the input
    // still exists and before the recorder it points to is gone. It has to stay declared after
    // both, and it covers every return below.
    struct Detach {
        engine::Input& input;
        ~Detach() { input.SetFeedObserver(nullptr); }
    } detachRecorder{game.GetInput()};
    engine::sdk::RewardedAds::Get().SetEnabled(!noAds);
    std::string error;
    if (!engine::LoadBuild(assets, error)) {
        std::cerr << "turretgrid: cannot start: " << error << "\n";
        return 2;
    }
    // 0 means no --level, as the option accepts only positive numbers. The save data can be null,
    // and then the start level is not changed.
    if (startLevel > 0) {
        if (SaveLoadData* data = SLS::Data()) data->Game.Level.SetValue(startLevel);
    }
    // `collect` refers to this collector, so it must outlive the drawing calls. A purely headless
    // run never calls it.
    frontend::SceneCollector scene;
    auto collect = [&scene](engine::Engine& g, int w, int h, frontend::RenderFrame& frame) {
        scene.Collect(g, w, h, frame);
    };
    frontend::HeadlessOptions run;
    run.frames = frames;
    // Null tells RunHeadless to feed nothing.
    run.script = scriptPath.empty() ? nullptr : &script;
    run.logSounds = logSounds;
    frontend::AutoplayBot bot(levels, idle);
    // Counts the results already printed. The hook refers to it, so it lives outside: when the
    // bot's list grows from 2 to 3, only the third is printed.
    size_t reported = 0;
    if (autoplay) {
        // A level lasts minutes at most; the frame budget only guards against a stuck run.
        if (levels > 0 && app.count("--frames") == 0) run.frames = frontend::AutoplayBot::FrameBudget(levels);
        run.keepGoing = [&](engine::Engine& g) {
            const bool more = bot.BeforeFrame(g);
            for (; reported < bot.Results().size(); ++reported) {
                std::cout << frontend::AutoplayBot::Describe(bot.Results()[reported]) << std::endl;
            }
            return more;
        };
    }
    if (stopAtLevel) {
        // Stops before the frame after the first one that began with a level scene loaded.
        run.keepGoing = [played = false, inner = std::move(run.keepGoing)](engine::Engine& g) mutable {
            if (played) {
                std::cout << "Level frame " << g.GetTime().frameCount << std::endl;
                return false;
            }
            for (const engine::Scene* s : g.Scenes().LoadedScenes()) played = played || s->BuildIndex() > 0;
            return !inner || inner(g);
        };
    }
    // Every exit from here on goes through this, so the recording and the dump are written even
    // when the picture or window failed. `code` is the result so far: a failure here turns 0 into
    // 1 but never replaces an earlier error.
    auto finish = [&](int code) {
        if (!recordPath.empty()) {
            // Stores what a replay needs to start alike. The seed is the one really used, after
            // the command line and any loaded script were weighed up.
            engine::InputScript::Header header;
            header.seed = seed;
            header.width = game.ScreenWidth();
            header.height = game.ScreenHeight();
            header.frames = game.GetTime().frameCount;
            header.pauseOverlay = Quenfel::UI::PauseMenuUI::enabledInThisRun;
            if (!recorder.Write(recordPath, header, error)) {
                std::cerr << "turretgrid: cannot write the recording: " << error << "\n";
                code = code == 0 ? 1 : code;
            }
        }
        // Still tried after a recording that could not be written, as the two files do not depend
        // on each other.
        if (!dumpPath.empty() && !engine::WriteDumpFile(dumpPath, error)) {
            std::cerr << "turretgrid: cannot write the dump: " << error << "\n";
            return code == 0 ? 1 : code;
        }
        return code;
    };
    // Tested before --headless, so with both flags the screenshot is still made.
    if (!screenshot.empty()) {
        // The run itself stays headless and repeatable; only the picture at the end needs GL.
        frontend::RunHeadless(game, run);
        // Opened only after the run, so a machine without working GL still plays all frames and
        // gets its recording and dump before the failure code.
        const frontend::WindowEntryPoints* window = frontend::OpenWindowModule(error);
        if (window == nullptr) {
            std::cerr << "turretgrid: cannot render the screenshot: " << error << "\n";
            return finish(1);
        }
        // The picture is written first and `finish` called with its result, so the dump shows the
        // state after drawing.
        return finish(window->writeScreenshot(game, screenshot, screen.width, screen.height, collect));
    }
    if (headless) {
        // Nobody sees an overlay here: Escape in a script pauses nothing, unless the script is the
        // recording of a windowed session, where Escape did pause.
        Quenfel::UI::PauseMenuUI::enabledInThisRun = recorded.pauseOverlay.value_or(false);
        frontend::RunHeadless(game, run);
        // Without --autoplay the bot is never asked to act before a frame, so its verdict matters
        // only for bot runs.
        return finish(bot.Stuck() ? 1 : 0);
    }
    // `run` is not passed on from here: its frame count, script and hooks belong to the two
    // headless routes.
    const frontend::WindowEntryPoints* window = frontend::OpenWindowModule(error);
    if (window == nullptr) {
        std::cerr << "turretgrid: cannot open the window: " << error << "\n";
        return finish(1);
    }
    frontend::DesktopOptions options;
    options.width = screen.width;
    options.height = screen.height;
    options.logSounds = logSounds;
    // A recorded session must replay headless to the same state, so it ticks the headless frame time.
    if (!recordPath.empty()) options.fixedFrameSeconds = 1.0f / 60.0f;
    // Blocks for the whole session; the recording and dump are written once the window loop has
    // returned.
    return finish(window->runWindowed(game, options, collect, frontend::ForwardToEngine));
}

int main(int argc, char** argv) {
    // Nothing may leave main as an exception: an allocation that fails (or anything else thrown by a library)
    // ends the run with a message and a failure code rather than an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "turretgrid: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "turretgrid: unexpected failure\n";
    }
    // Both handlers end up here. Run's locals are already destroyed by then, so the engine has
    // shut down before the message is printed.
    return 1;
}
