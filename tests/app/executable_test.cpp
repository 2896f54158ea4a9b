// The turretgrid executable end to end: a screenshot under SDL's offscreen driver, and a headless run that
// never starts SDL video (it succeeds with a video driver that does not exist).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/texture.h"

namespace {

namespace fs = std::filesystem;

class Executable : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("turretgrid-app-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    int Run(const std::string& env, const std::string& args) {
        std::string cmd = env + " '" + std::string(TG_APP_BINARY) + "' --save-dir '" +
                          (dir / "save").string() + "' " + args + " > '" + (dir / "out.txt").string() +
                          "' 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir;
};

TEST_F(Executable, ScreenshotWritesAPngOfTheRequestedSize) {
    const std::string shot = (dir / "shots" / "frame.png").string();
    ASSERT_EQ(Run("SDL_VIDEODRIVER=offscreen", "--frames 3 --size 200x300 --screenshot '" + shot + "'"), 0);
    std::unique_ptr<engine::Texture> image(engine::Texture::LoadPng(shot));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 200);
    EXPECT_EQ(image->Height(), 300);
    EXPECT_FLOAT_EQ(image->GetPixel(100, 150).a, 1.0f) << "opaque: the sky clears the whole picture";
}

TEST_F(Executable, HeadlessNeverStartsVideoWhileTheWindowDoes) {
    EXPECT_EQ(Run("SDL_VIDEODRIVER=no-such-driver", "--headless --frames 2"), 0);
    EXPECT_EQ(Run("SDL_VIDEODRIVER=no-such-driver", "--frames 2"), 1) << "the window path does need video";
}

TEST_F(Executable, MalformedSizeIsRefused) {
    EXPECT_NE(Run("", "--headless --frames 1 --size 720by1280"), 0);
}

}  // namespace
