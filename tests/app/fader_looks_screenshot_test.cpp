// Every look of the level-transition cover, as the player sees it: a screenshot taken while the first cover
// is being taken away shows the look over part of the screen and the level through the rest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;

struct Look {
    const char* name;
    int frames;                 // half-way through the first hide at 720 x 1280
    std::vector<Color> colors;  // the tints of its pictures; none: a fade, judged by brightness
};

std::ostream& operator<<(std::ostream& out, const Look& look) {
    return out << look.name;
}

const Color kBlue{47 / 255.0f, 140 / 255.0f, 1, 1};
const Color kNavy{27 / 255.0f, 42 / 255.0f, 74 / 255.0f, 1};
const Color kAmber{1, 180 / 255.0f, 0, 1};
const Color kWhite{1, 1, 1, 1};
const Color kSky{142 / 255.0f, 201 / 255.0f, 240 / 255.0f, 1};

class FaderLookScreenshot : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("turretgrid-fader-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::unique_ptr<engine::Texture> Shot(const std::string& look, int frames) {
        const fs::path file = dir / (look + std::to_string(frames) + ".png");
        const std::string cmd = "SDL_VIDEODRIVER=offscreen '" + std::string(TG_APP_BINARY) +
                                "' --save-dir '" + (dir / ("save" + std::to_string(frames))).string() +
                                "' --fader " + look + " --size 720x1280 --frames " + std::to_string(frames) +
                                " --screenshot '" + file.string() + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return std::unique_ptr<engine::Texture>(engine::Texture::LoadPng(file.string()));
    }
    // Share of sampled pixels near one of `colors` (or a tile rim's darker shade of it).
    static float Share(const engine::Texture& image, const std::vector<Color>& colors) {
        int near = 0, sampled = 0;
        for (int y = 0; y < image.Height(); y += 4) {
            for (int x = 0; x < image.Width(); x += 4) {
                const Color p = image.GetPixel(x, y);
                ++sampled;
                for (const Color& c : colors) {
                    bool hit = false;
                    for (float shade : {1.0f, 0.86f}) {
                        const float dr = p.r - c.r * shade, dg = p.g - c.g * shade, db = p.b - c.b * shade;
                        hit = hit || dr * dr + dg * dg + db * db < 0.16f * 0.16f;
                    }
                    if (hit) {
                        ++near;
                        break;
                    }
                }
            }
        }
        return static_cast<float>(near) / static_cast<float>(sampled);
    }
    static float Brightness(const engine::Texture& image) {
        double sum = 0;
        int sampled = 0;
        for (int y = 0; y < image.Height(); y += 4) {
            for (int x = 0; x < image.Width(); x += 4) {
                const Color p = image.GetPixel(x, y);
                sum += (p.r + p.g + p.b) / 3;
                ++sampled;
            }
        }
        return static_cast<float>(sum / sampled);
    }
    fs::path dir;
};

TEST_P(FaderLookScreenshot, HalfWayThroughTheHideTheLookCoversPartOfTheScreen) {
    const Look& look = GetParam();
    auto mid = Shot(look.name, look.frames);
    auto clear = Shot(look.name, 150);  // long after: the level alone
    ASSERT_TRUE(mid && clear);
    if (look.colors.empty()) {
        // A fade covers all of the screen a little: darker than the level, yet not black.
        const float ratio = Brightness(*mid) / Brightness(*clear);
        EXPECT_GT(ratio, 0.2f);
        EXPECT_LT(ratio, 0.9f);
        return;
    }
    const float covered = Share(*mid, look.colors);
    const float level = Share(*clear, look.colors);  // the level's own pixels of those colours
    EXPECT_GT(covered - level, 0.15f) << "covered " << covered << ", level alone " << level;
    EXPECT_LT(covered, 0.97f) << "the whole screen is still covered";
}

INSTANTIATE_TEST_SUITE_P(
    EveryLook, FaderLookScreenshot,
    ::testing::Values(Look{"black-screen", 44, {}}, Look{"circle", 48, {kNavy, kAmber, kBlue}},
                      Look{"logos", 90, {kBlue, kNavy}}, Look{"cloud", 62, {kWhite, kSky}},
                      Look{"random-squares", 32, {kBlue, kNavy}}, Look{"wave-squares", 32, {kBlue, kNavy}},
                      Look{"waves", 60, {kBlue, kNavy}}, Look{"up-to-down", 44, {kBlue}}),
    [](const ::testing::TestParamInfo<Look>& param) {
        std::string name = param.param.name;
        std::erase(name, '-');
        return name;
    });

}  // namespace
