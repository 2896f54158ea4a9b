// What the executable maps and where it stops at start-up: headless runs and --help open none of the window,
// GL, sound-output or network libraries (the window module brings those only when a window or a picture is
// asked for), and --stop-at-level ends the run right after the first level's first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/executable_fixture.h"

namespace {

namespace fs = std::filesystem;

class Startup : public ExecutableFixture {
protected:
    Startup() : ExecutableFixture("turretgrid-startup-") {}
    // The shared objects the dynamic loader opened during the last run (LD_DEBUG=libs lines in out.txt).
    std::vector<std::string> OpenedLibraries() const {
        std::vector<std::string> libs;
        std::istringstream in(Read(dir / "out.txt"));
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find("calling init: ");
            if (at != std::string::npos) libs.push_back(line.substr(at + 14));
        }
        return libs;
    }
    static bool IsWindowOrNetwork(const std::string& lib) {
        for (const char* name :
             {"libSDL2", "libGL", "libEGL", "libOpenGL", "libX11", "libxcb", "libwayland", "libopenal",
              "libpulse", "libasound", "libcurl", "libssl", "turretgrid_window"}) {
            if (lib.find(name) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(Startup, HeadlessAndHelpOpenNoWindowSoundOrNetworkLibrary) {
    for (const char* args :
         {"--help", "--version", "--headless --frames 3", "--headless --autoplay --frames 30"}) {
        ASSERT_EQ(Run("LD_DEBUG=libs", args), 0) << args;
        const std::vector<std::string> libs = OpenedLibraries();
        ASSERT_FALSE(libs.empty()) << args << ": LD_DEBUG printed nothing to look at";
        for (const std::string& lib : libs)
            EXPECT_FALSE(IsWindowOrNetwork(lib)) << args << " opened " << lib;
    }
}

// The same look-up sees the libraries when they are needed, so the test above cannot pass by missing them.
TEST_F(Startup, AScreenshotOpensTheWindowModuleAndGl) {
    const std::string shot = (dir / "frame.png").string();
    ASSERT_EQ(
        Run("LD_DEBUG=libs SDL_VIDEODRIVER=offscreen", "--frames 1 --size 64x96 --screenshot '" + shot + "'"),
        0);
    bool module = false, gl = false;
    for (const std::string& lib : OpenedLibraries()) {
        module = module || lib.find("turretgrid_window.so") != std::string::npos;
        gl = gl || lib.find("libGL") != std::string::npos || lib.find("libOpenGL") != std::string::npos;
    }
    EXPECT_TRUE(module);
    EXPECT_TRUE(gl);
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(Startup, StopAtLevelEndsRightAfterTheFirstLevelFrame) {
    const std::string dump = (dir / "dump.json").string();
    ASSERT_EQ(Run("", "--headless --stop-at-level --dump '" + dump + "'"), 0) << Read(dir / "out.txt");
    const std::string out = Read(dir / "out.txt");
    const size_t at = out.find("Level frame ");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_GT(std::stoi(out.substr(at + 12)), 1)
        << "the main scene comes first, the level a few frames later";
    const nlohmann::json written = nlohmann::json::parse(Read(dump));
    std::vector<std::string> scenes;
    for (const auto& s : written["scenes"])
        scenes.push_back(s.value("name", ""));
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "Level1"), scenes.end()) << out;
}

TEST_F(Startup, StopAtLevelWithoutHeadlessIsAUsageError) {
    EXPECT_EQ(Run("SDL_VIDEODRIVER=no-such-driver", "--stop-at-level"), 2);
}

// A copy of the executable without its module still runs headless, and the window path names what is missing.
TEST_F(Startup, AMissingWindowModuleFailsOnlyTheWindowNamingTheFile) {
    const fs::path alone = dir / "bin" / "turretgrid";
    fs::create_directories(alone.parent_path());
    fs::copy_file(TG_APP_BINARY, alone);
    const std::string assets = std::string(" --assets '") + TG_SOURCE_DIR + "/assets'";
    EXPECT_EQ(Run("", "--headless --frames 2" + assets, alone.string()), 0) << Read(dir / "out.txt");
    EXPECT_EQ(Run("SDL_VIDEODRIVER=offscreen", "--frames 2" + assets, alone.string()), 1);
    const std::string out = Read(dir / "out.txt");
    EXPECT_NE(out.find("cannot open the window"), std::string::npos) << out;
    EXPECT_NE(out.find((dir / "bin" / "turretgrid_window.so").string()), std::string::npos) << out;
}

}  // namespace
