// turretgrid: the game's one executable. Without a window it runs the same game headless at a fixed
// frame time, for tests, the bot and benchmarks.
#include <cstdlib>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/engine.h"
#include "platform/scene_manager.h"

namespace {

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

int main(int argc, char** argv) {
    CLI::App app{"turretgrid - slide, merge and fire your way to the boss"};
    bool headless = false;
    int frames = 600;
    std::string saveDir = DefaultSaveDir();
    std::string assets = "assets";
    uint32_t seed = 1;
    app.add_flag("--headless", headless, "Run without a window at a fixed frame time of 1/60 s");
    app.add_option("--frames", frames, "Frames to run headless before exiting")->check(CLI::NonNegativeNumber);
    app.add_option("--save-dir", saveDir, "Directory for the save data, game.log and analytics");
    app.add_option("--assets", assets, "Game data folder");
    app.add_option("--seed", seed, "Seed of the game's random source");
    CLI11_PARSE(app, argc, argv);

    engine::EngineConfig config;
    config.saveDir = saveDir;
    config.assetsDir = assets;
    config.seed = seed;
    engine::Engine game(config);
    std::string error;
    if (!engine::LoadBuild(assets, error)) {
        std::cerr << "turretgrid: cannot start: " << error << "\n";
        return 2;
    }
    if (!headless) {
        std::cerr << "This build has no window yet; running headless.\n";
    }
    game.Run(frames);
    return 0;
}
