// Three consecutive levels as the player sees them: each level's look changes the water and fog far ahead
// and the ground beside the track, so their mean colours differ from level to level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "platform/render/texture.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;

// Mean colour of a rectangle of the picture, x and y in pixels from the bottom left.
Color Mean(const engine::Texture& image, int x0, int y0, int x1, int y1) {
    Color sum{0, 0, 0, 0};
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Color p = image.GetPixel(x, y);
            sum.r += p.r;
            sum.g += p.g;
            sum.b += p.b;
            ++n;
        }
    }
    return {sum.r / n, sum.g / n, sum.b / n, 1};
}

float Distance(const Color& a, const Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

TEST(LevelLooksScreenshot, ThreeConsecutiveLevelsShowThreeDifferentLooks) {
    const fs::path dir = fs::temp_directory_path() / ("turretgrid-looks-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Color far[3], ground[3];
    for (int level = 1; level <= 3; ++level) {
        const fs::path save = dir / fmt::format("save{}", level);
        fs::create_directories(save);
        // The save record of a player who has reached this level.
        std::ofstream(save / "store.json")
            << fmt::format(R"({{"Data":"{{\"Game\":{{\"Level\":{{\"Value\":{}}},\"Coins\":{{\"Value\":0}}}},)"
                           R"(\"Settings\":{{\"SoundEnabled\":{{\"Value\":true}},\"VibrationEnabled\":)"
                           R"({{\"Value\":true}}}}}}"}})",
                           level);
        const fs::path shot = dir / fmt::format("level{}.png", level);
        const std::string cmd = fmt::format(
            "SDL_VIDEODRIVER=offscreen '{}' --save-dir '{}' --size 720x1280 --frames 150 --screenshot '{}' "
            "> /dev/null 2>&1",
            TG_APP_BINARY, save.string(), shot.string());
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::unique_ptr<engine::Texture> image(engine::Texture::LoadPng(shot.string()));
        ASSERT_NE(image, nullptr);
        const int i = level - 1;
        far[i] = Mean(*image, 0, 880, 60, 980);    // far ahead at the left: water under the sky, fog
        ground[i] = Mean(*image, 0, 20, 60, 150);  // near at the left: the ground beside the track
    }
    fs::remove_all(dir);
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            EXPECT_GT(Distance(far[a], far[b]), 0.1f) << "levels " << a + 1 << " and " << b + 1;
            EXPECT_GT(Distance(ground[a], ground[b]), 0.1f) << "levels " << a + 1 << " and " << b + 1;
        }
    }
    for (int i = 0; i < 3; ++i) {
        RecordProperty(fmt::format("level{}", i + 1),
                       fmt::format("far {:.3f} {:.3f} {:.3f} ground {:.3f} {:.3f} {:.3f}", far[i].r, far[i].g,
                                   far[i].b, ground[i].r, ground[i].g, ground[i].b));
    }
}

}  // namespace
