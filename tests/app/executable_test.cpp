// The turretgrid executable end to end: a screenshot under SDL's offscreen driver, and a headless run that
// never starts SDL video (it succeeds with a video driver that does not exist).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <vector>

#include <nlohmann/json.hpp>

#include "support/executable_fixture.h"

#include "platform/render/texture.h"

namespace {

namespace fs = std::filesystem;

// Starts the built program as a separate process and judges it by its exit code and the files it
// leaves. Run takes environment settings and command-line arguments and returns the exit code; the
// program's output is then read from out.txt, and its store, log and analytics from the save
// folder, all under the fixture's dir. The save folder lives on between runs in one test, so runs
// that must start alike remove it first. Exit code 0 is success, 2 stands for bad options or game
// data, and 1 for a failure such as missing video or an unwritable recording.
class Executable : public ExecutableFixture {
protected:
    Executable() : ExecutableFixture("turretgrid-app-") {}
};

TEST_F(Executable, VersionNamesTheProjectVersion) {
    ASSERT_EQ(Run("", "--version"), 0);
    const std::string out = Read(dir / "out.txt");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(out.rfind("turretgrid 0.1.0", 0), 0u) << out;
}

TEST_F(Executable, ScreenshotWritesAPngOfTheRequestedSize) {
    // The shots folder is not created here, so the run itself has to make it.
    const std::string shot = (dir / "shots" / "frame.png").string();
    ASSERT_EQ(Run("SDL_VIDEODRIVER=offscreen", "--frames 3 --size 200x300 --screenshot '" + shot + "'"), 0);
    std::unique_ptr<engine::Texture> image(engine::Texture::LoadPng(shot));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 200);
    EXPECT_EQ(image->Height(), 300);
    EXPECT_FLOAT_EQ(image->GetPixel(100, 150).a, 1.0f) << "opaque: the sky clears the whole picture";
}

TEST_F(Executable, HeadlessNeverStartsVideoWhileTheWindowDoes) {
    // Starting SDL video with an unknown driver fails, so success here shows that headless never
    // tries. The second run shows that the setting does bite when a window is wanted.
    EXPECT_EQ(Run("SDL_VIDEODRIVER=no-such-driver", "--headless --frames 2"), 0);
    EXPECT_EQ(Run("SDL_VIDEODRIVER=no-such-driver", "--frames 2"), 1) << "the window path does need video";
}

TEST_F(Executable, MalformedSizeIsRefused) {
    EXPECT_NE(Run("", "--headless --frames 1 --size 720by1280"), 0);
}

TEST_F(Executable, FirstHeadlessRunLeavesTheDefaultRecordOneLevelStartAndTheLogLines) {
    ASSERT_EQ(Run("", "--headless --frames 120"), 0);
    const auto store = nlohmann::json::parse(Read(dir / "save" / "store.json"));
    // The record is JSON text held as a string inside the store, so the comparison is exact to the
    // character, key order included.
    EXPECT_EQ(store["Data"],
              "{\"Game\":{\"Level\":{\"Value\":1},\"Coins\":{\"Value\":0}},\"Settings\":{\"SoundEnabled\":"
              "{\"Value\":true},\"VibrationEnabled\":{\"Value\":true}}}");
    EXPECT_TRUE(!store.contains("AH_GA_Level") || store["AH_GA_Level"] == 1);
    const auto events = Lines(dir / "save" / "analytics.jsonl");
    // A single event means that the level started once and did not end within 120 frames.
    ASSERT_EQ(events.size(), 1u);
    const auto start = nlohmann::json::parse(events[0]);
    EXPECT_EQ(start["kind"], "progression");
    EXPECT_EQ(start["status"], "start");
    EXPECT_EQ(start["name"], "Level_1");
    const auto log = Lines(dir / "save" / "game.log");
    EXPECT_NE(std::find(log.begin(), log.end(), "Analytics - Init"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Analytics - StartLevel:1"), log.end());

    // A second run goes on from the stored values: same level, play time keeps counting.
    const int playtime = store.value("Playtime", 0);
    ASSERT_EQ(Run("", "--headless --frames 120"), 0);
    const auto again = nlohmann::json::parse(Read(dir / "save" / "store.json"));
    EXPECT_GT(again.value("Playtime", 0), playtime);
    // The second run adds its own start line after the first one's, so the analytics file is
    // appended to and not rewritten.
    EXPECT_EQ(Lines(dir / "save" / "analytics.jsonl").size(), 2u);
}

TEST_F(Executable, BadGameDataStopsStartUpWithExitCodeTwo) {
    fs::create_directories(dir / "assets" / "scenes");
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // program starts.
    std::ofstream(dir / "assets" / "build.json") << R"({"scenes": ["scenes/main.json"]})";
    std::ofstream(dir / "assets" / "scenes" / "main.json") << R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})";
    EXPECT_EQ(Run("", "--headless --frames 5 --assets '" + (dir / "assets").string() + "'"), 2);
    // The message has to lead to the fault, so both the scene file and the object with the unknown
    // component are expected in it.
    EXPECT_NE(Read(dir / "out.txt").find("scenes/main.json: object 'x'"), std::string::npos);
    EXPECT_EQ(Run("", "--headless --frames 5 --assets '" + (dir / "missing").string() + "'"), 2);
}

TEST_F(Executable, ACutShortSoundFileStopsStartUpNamingIt) {
    // Works on a copy, so that cutting the sound file short leaves the source tree's assets alone.
    fs::copy(fs::path(TG_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
    fs::resize_file(dir / "assets" / "sounds" / "merge.wav", 100);
    EXPECT_EQ(Run("", "--headless --frames 5 --assets '" + (dir / "assets").string() + "'"), 2);
    EXPECT_NE(Read(dir / "out.txt").find("sounds/merge.wav: not a readable WAV file: truncated"), std::string::npos)
        << Read(dir / "out.txt");
}

// A level played by the bot, from a save whose settings are both off, then from one with both on.
TEST_F(Executable, StoredSettingsDecideHapticsAndSoundOfAPlayedLevel) {
    // Reads the log afresh at each call and counts the lines that begin with the prefix. As the
    // save folder is removed before each pass, the numbers belong to that pass alone.
    auto count = [this](const std::string& prefix) {
        int n = 0;
        for (const std::string& line : Lines(dir / "save" / "game.log")) n += line.starts_with(prefix) ? 1 : 0;
        return n;
    };
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        fs::remove_all(dir / "save");
        fs::create_directories(dir / "save");
        const std::string flag = on ? "true" : "false";
        const std::string record = R"({"Game":{"Level":{"Value":1},"Coins":{"Value":0}},"Settings":{"SoundEnabled":{"Value":)" +
                                   flag + R"(},"VibrationEnabled":{"Value":)" + flag + "}}}";
        // The record goes in as a string value, and dump escapes its quotes, which gives the same
        // nested form that the game writes.
        std::ofstream(dir / "save" / "store.json") << nlohmann::json{{"Data", record}}.dump();
        ASSERT_EQ(Run("", "--headless --autoplay --levels 1 --log-sounds"), 0) << Read(dir / "out.txt");
        if (!on) {
            EXPECT_EQ(count("Haptics:"), 0);
            EXPECT_EQ(count("Sound: play"), 0);
            // With sound off the volume is set to zero once and no sound is even started, so
            // silence is not just a matter of volume.
            EXPECT_EQ(count("Sound: volume 0.00"), 1);
            continue;
        }
        EXPECT_GT(count("Haptics:"), 0);
        EXPECT_GT(count("Sound: play shot (Bullet"), 0);
        EXPECT_GT(count("Sound: play merge (Turret Tier Two"), 0);
        EXPECT_GT(count("Sound: play coin (Menu)"), 0);
        EXPECT_LT(count("Sound: play coin (Menu)"), 10);  // ten coins, a few clinks
        EXPECT_EQ(count("Sound: play win (Content)"), 1);
    }
}

TEST_F(Executable, ScreenshotOfTheFirstLevelShowsThePlatformAndItsTurrets) {
    const std::string shot = (dir / "level.png").string();
    ASSERT_EQ(Run("SDL_VIDEODRIVER=offscreen", "--frames 150 --screenshot '" + shot + "'"), 0);
    std::unique_ptr<engine::Texture> image(engine::Texture::LoadPng(shot));
    ASSERT_NE(image, nullptr);
    // The deck and the tier-one turrets are the only blue-grey things in the middle of the picture; the
    // track around them is sand and the ground green.
    int deck = 0, sampled = 0;
    // Samples every fourth pixel in the middle third of the height and the middle half of the
    // width.
    for (int y = image->Height() / 3; y < image->Height() * 2 / 3; y += 4) {
        for (int x = image->Width() / 4; x < image->Width() * 3 / 4; x += 4) {
            const engine::Color c = image->GetPixel(x, y);
            ++sampled;
            // Blue has to beat red by a margin, so that near-neutral greys do not count as deck.
            deck += (c.b > c.r + 0.04f && c.b > c.g) ? 1 : 0;
        }
    }
    EXPECT_GT(deck, sampled / 4) << deck << " of " << sampled;
    // Not one flat colour: turrets and grid lines stand out from the deck.
    float minL = 1, maxL = 0;
    for (int x = image->Width() / 4; x < image->Width() * 3 / 4; ++x) {
        const engine::Color c = image->GetPixel(x, image->Height() / 2);
        const float l = (c.r + c.g + c.b) / 3;
        minL = std::min(minL, l);
        maxL = std::max(maxL, l);
    }
    EXPECT_GT(maxL - minL, 0.15f);
}

TEST_F(Executable, ScriptedSwipesMoveTheTurretsAndRepeatExactly) {
    // The same upward swipe comes twice, 50 frames apart, and the run goes on to frame 260 so that
    // the dump shows its effect.
    std::ofstream(dir / "swipes.json") << R"([
        {"frame": 150, "swipe": {"from": [360, 500], "to": [360, 800], "frames": 6}},
        {"frame": 200, "swipe": {"from": [360, 500], "to": [360, 800], "frames": 6}}
    ])";
    const std::string script = "--script '" + (dir / "swipes.json").string() + "'";
    ASSERT_EQ(Run("", "--headless --frames 260 --seed 7 " + script + " --dump '" + (dir / "a.json").string() + "'"), 0);
    // Without this the second run would start from the first one's save, and the dumps could
    // differ for that reason alone.
    fs::remove_all(dir / "save");
    ASSERT_EQ(Run("", "--headless --frames 260 --seed 7 " + script + " --dump '" + (dir / "b.json").string() + "'"), 0);
    fs::remove_all(dir / "save");
    // A control run with the same seed and no script: if swipes were ignored, the first two dumps
    // would still match each other, but they would match this one too.
    ASSERT_EQ(Run("", "--headless --frames 260 --seed 7 --dump '" + (dir / "still.json").string() + "'"), 0);
    const std::string a = Read(dir / "a.json"), b = Read(dir / "b.json"), still = Read(dir / "still.json");
    // Two empty dumps would also be equal, so the comparison needs this first.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, still);
}

// Every usage error leaves with exit code 2 and CLI11's message; asking for help is no error.
TEST_F(Executable, BadOptionsExitWithCodeTwo) {
    // Covers out-of-range numbers, text in place of a number, an unknown option, an unknown
    // choice, a missing value and a malformed size.
    for (const char* args : {"--frames -1", "--frames many", "--no-such-option", "--fader windows", "--seed",
                             "--size 720by1280", "--levels -3"}) {
        EXPECT_EQ(Run("", std::string("--headless ") + args), 2) << args;
        EXPECT_FALSE(Read(dir / "out.txt").empty()) << args;
    }
    EXPECT_EQ(Run("", "--help"), 0);
    EXPECT_NE(Read(dir / "out.txt").find("--autoplay"), std::string::npos);
}

// A bug report's path: a run with a script and the bot, recorded; the recording alone (seed, size and
// length come from it) replays to the same scenes, and the recording of the replay is the recording again.
TEST_F(Executable, ARecordedRunReplaysToTheSameDump) {
    std::ofstream(dir / "swipes.json") << R"([
        {"frame": 150, "swipe": {"from": [300, 420], "to": [300, 700], "frames": 6}},
        {"frame": 400, "key_down": "Escape"}, {"frame": 402, "key_up": "Escape"}
    ])";
    const fs::path recording = dir / "run.json", again = dir / "again.json";
    ASSERT_EQ(Run("", "--headless --autoplay --levels 1 --seed 5 --size 600x1000 --script '" +
                          (dir / "swipes.json").string() + "' --record '" + recording.string() + "' --dump '" +
                          (dir / "a.json").string() + "'"),
              0)
        << Read(dir / "out.txt");
    const std::string recorded = Read(recording);
    EXPECT_NE(recorded.find("\"seed\": 5,"), std::string::npos) << recorded.substr(0, 200);
    EXPECT_NE(recorded.find("\"size\": [600, 1000],"), std::string::npos);
    EXPECT_NE(recorded.find("\"pause_overlay\": false,"), std::string::npos);
    // The swipe is recorded as the plain pointer events it turns into, so its start appears as a
    // press at frame 150.
    EXPECT_NE(recorded.find("{\"frame\":150,\"press\":[300.0,420.0]}"), std::string::npos);
    EXPECT_NE(recorded.find("\"key_down\":\"Escape\""), std::string::npos);
    fs::remove_all(dir / "save");
    // Neither the bot nor a seed, size or level count is given, so everything the first run did
    // has to come out of the recording.
    ASSERT_EQ(Run("", "--headless --script '" + recording.string() + "' --record '" + again.string() + "' --dump '" +
                          (dir / "b.json").string() + "'"),
              0)
        << Read(dir / "out.txt");
    const std::string a = Read(dir / "a.json");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, Read(dir / "b.json"));
    EXPECT_EQ(recorded, Read(again));
    // The command line still wins over the recording: another seed is another run.
    fs::remove_all(dir / "save");
    // The same recorded input meets a different random sequence, so an equal dump would mean that
    // the option was ignored.
    ASSERT_EQ(Run("", "--headless --seed 6 --script '" + recording.string() + "' --dump '" + (dir / "c.json").string() + "'"), 0);
    EXPECT_NE(a, Read(dir / "c.json"));
}

TEST_F(Executable, ARecordingThatCannotBeWrittenFailsTheRun) {
    // The parent folders do not exist. The run's options are valid, so the exit code is 1 and not
    // the 2 of a usage error.
    EXPECT_EQ(Run("", "--headless --frames 5 --record '" + (dir / "no" / "such" / "dir.json").string() + "'"), 1);
    EXPECT_NE(Read(dir / "out.txt").find("cannot write the recording"), std::string::npos) << Read(dir / "out.txt");
}

TEST_F(Executable, MalformedScriptIsAClearErrorWithExitCodeTwo) {
    // The swipe has no end point. The message counts steps from one, so the first entry is step 1.
    std::ofstream(dir / "bad.json") << R"([{"frame": 3, "swipe": {"from": [1, 2]}}])";
    EXPECT_EQ(Run("", "--headless --frames 5 --script '" + (dir / "bad.json").string() + "'"), 2);
    EXPECT_NE(Read(dir / "out.txt").find("step 1"), std::string::npos);
}

TEST_F(Executable, AutoplayFinishesEveryLevelAndWinsTheFirstOnAnySeed) {
    ASSERT_EQ(Run("", "--headless --autoplay --levels 6 --seed 3"), 0);
    const std::string out = Read(dir / "out.txt");
    for (int level = 1; level <= 6; ++level) {
        // The trailing space ends the number, so scene 1 cannot match scene 10. Won or lost does
        // not matter here, only that each level was finished.
        EXPECT_NE(out.find("level " + std::to_string(level) + " scene " + std::to_string(level) + " "),
                  std::string::npos)
            << out;
    }
    int firstWins = 0;
    for (int seed = 1; seed <= 10; ++seed) {
        // A fresh save makes each seed play level 1; otherwise a win would carry the next run on
        // to a later level.
        fs::remove_all(dir / "save");
        ASSERT_EQ(Run("", "--headless --autoplay --levels 1 --seed " + std::to_string(seed)), 0);
        firstWins += Read(dir / "out.txt").find("level 1 scene 1 won") != std::string::npos ? 1 : 0;
    }
    // One of the ten seeds may lose, which leaves room for bad luck without hiding a general
    // failure.
    EXPECT_GE(firstWins, 9);
}

TEST_F(Executable, AutoplayWithoutAdvertisementsLeavesEveryEndScreen) {
    ASSERT_EQ(Run("", "--headless --autoplay --levels 3 --no-ads --seed 2"), 0) << Read(dir / "out.txt");
    const std::string out = Read(dir / "out.txt");
    // Levels are played in turn, so a bot stuck on an end screen would leave the later lines out.
    for (int level = 1; level <= 3; ++level)
        EXPECT_NE(out.find("level " + std::to_string(level) + " scene "), std::string::npos) << out;
}

// The developer tools end to end: open the settings, hold the hidden spot 5 s, type the code, open the QA
// console and win. Positions are 720 x 1280 pixels from the bottom left.
TEST_F(Executable, ScriptedDeveloperLoginWinsTheLevelAndNeverLogsTheCode) {
    const fs::path script = dir / "login.json";
    // The press lasts from frame 180 to 490. These 310 frames are about 5.2 s at 60 frames a
    // second, just over the hold time, so shortening the gap by more than 10 frames would break
    // the login.
    std::ofstream(script) << R"([
        {"frame": 150, "tap": [73, 1027]},
        {"frame": 180, "press": [73, 750]},
        {"frame": 490, "release": [73, 750]},
        {"frame": 500, "tap": [360, 767]},
        {"frame": 505, "text": "7061"},
        {"frame": 510, "tap": [247, 607]},
        {"frame": 520, "tap": [647, 920]},
        {"frame": 530, "tap": [163, 773]}
    ])";
    ASSERT_EQ(Run("", "--headless --frames 700 --script '" + script.string() + "'"), 0);
    std::vector<std::string> statuses;
    for (const std::string& line : Lines(dir / "save" / "analytics.jsonl")) {
        const auto event = nlohmann::json::parse(line);
        if (event["name"] == "Level_1") statuses.push_back(event["status"]);
    }
    // The exact list also rules out a failed attempt or a second start of the level.
    EXPECT_EQ(statuses, (std::vector<std::string>{"start", "complete"})) << "the QA console's win ends the level";
    for (const fs::path& file : {dir / "save" / "game.log", dir / "save" / "analytics.jsonl", dir / "save" / "store.json",
                                 dir / "out.txt"}) {
        const std::string text = Read(file);
        // A missing or empty file would pass the search below without proving anything.
        EXPECT_FALSE(text.empty()) << file;
        EXPECT_EQ(text.find("7061"), std::string::npos) << "the access code leaked into " << file;
    }
}

TEST_F(Executable, HighAndLowPresetsDrawTheSameFrameDifferently) {
    // Removing the save after each shot lets both presets start from the same state, so only the
    // quality differs. EXPECT is used because ASSERT cannot return from a lambda that has a
    // result.
    auto shoot = [&](const std::string& quality) {
        const std::string shot = (dir / (quality + ".png")).string();
        EXPECT_EQ(Run("SDL_VIDEODRIVER=offscreen", "--frames 240 --quality " + quality + " --screenshot '" + shot + "'"), 0);
        fs::remove_all(dir / "save");
        return std::unique_ptr<engine::Texture>(engine::Texture::LoadPng(shot));
    };
    auto high = shoot("high");
    auto low = shoot("low");
    ASSERT_TRUE(high && low);
    auto brightness = [](const engine::Texture& t, int x, int y) {
        const engine::Color c = t.GetPixel(x, t.Height() - 1 - y);  // y from the top, as the picture is seen
        return c.r + c.g + c.b;
    };
    // Enemies and bullets throw shadows on the sand of the track ahead only in high: count sand-coloured
    // (red at least green) pixels much darker than the track's median there.
    auto shadowed = [&](const engine::Texture& t) {
        std::vector<float> sand;
        for (int y = 240; y < 600; y += 2)  // below the HUD's band
            for (int x = 250; x < 470; x += 2)
                if (const engine::Color c = t.GetPixel(x, t.Height() - 1 - y); c.r >= c.g) sand.push_back(c.r + c.g + c.b);
        std::vector<float> sorted = sand;
        // Only the middle element has to be in its sorted place, so a full sort is not needed. It
        // works on a copy, while the count below goes over the original samples.
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        const float median = sorted[sorted.size() / 2];
        // The limit is relative to the picture's own median, so a preset that is brighter or
        // darker overall does not count as shadow. With a median of 2.0, only sums below 1.5 do.
        return std::count_if(sand.begin(), sand.end(), [&](float v) { return v < 0.75f * median; });
    };
    // The grid has 180 x 110 = 19800 points. The gap between 100 and 40 keeps a few dark pixels of
    // other origin from deciding the result.
    EXPECT_GT(shadowed(*high), 100) << "shadows on the track in high";
    EXPECT_LT(shadowed(*low), 40) << "none in low";
    // Half the render scale: the same edges are spread over more pixels, so no neighbours differ as much.
    auto sharpest = [&](const engine::Texture& t) {
        // Takes the largest brightness step between horizontal neighbours on every seventh row.
        // Stopping at x + 1 < Width keeps the right-hand neighbour inside the picture.
        float most = 0;
        for (int y = 650; y < 1000; y += 7)
            for (int x = 0; x + 1 < t.Width(); ++x)
                most = std::max(most, std::abs(brightness(t, x + 1, y) - brightness(t, x, y)));
        return most;
    };
    EXPECT_LT(sharpest(*low), sharpest(*high) * 0.8f);
}

}  // namespace
