// A bot that plays like a person through the same input path: swipes and taps at screen positions. It reads
// the scene only to decide (cells, tiers, enemies, which screen is up); every action is a pointer gesture.
#pragma once

#include <string>
#include <vector>

#include "platform/input/input_script.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"

namespace engine {
class Engine;
class Button;
}  // namespace engine

struct SwipeData;

namespace frontend {

struct LevelResult {
    int level = 0;
    int scene = 0;
    bool won = false;
    float seconds = 0;
    int highestTier = 0;
    int coins = 0;
};

class AutoplayBot {
public:
    // Stops after `levels` levels have ended and their end screen was left (0: never). An idle bot never
    // touches the level itself (no purchases, no swipes): it only watches and leaves the end screens, which
    // is what a player who does nothing would score.
    explicit AutoplayBot(int levels, bool idle = false) : levelsWanted(levels), idle(idle) {}

    // Before each frame: watches the game and feeds the next gesture. False once the wanted levels are done.
    bool BeforeFrame(engine::Engine& game);
    const std::vector<LevelResult>& Results() const { return results; }
    // Set once an end screen has offered no way on for kStuckSeconds of game time; the run should stop then.
    bool Stuck() const { return stuck; }
    static constexpr float kStuckSeconds = 10;
    // "level 1 scene 1 won 41.3 s tier 3 coins 100"
    static std::string Describe(const LevelResult& r);
    // Frames a run of `levels` levels may take before it counts as stuck: ten minutes of 1/60 s frames a
    // level, at most the largest int (a large --levels must not overflow it).
    static int FrameBudget(int levels);

private:
    enum class Move { Up, Down, Left, Right };
    void Attach();
    void Decide(engine::Engine& game, int frame);
    static bool IsVisible(engine::Button* button);
    bool PressVisibleButton(engine::Button* button, int frame);
    bool TryEndScreen(int frame);
    bool TryBuy(int frame);
    bool TrySlide(engine::Engine& game, int frame);
    void Tap(engine::Vector2 at, int frame);
    void Swipe(Move move, engine::Engine& game, int frame);
    int HighestTierNow() const;

    int levelsWanted;
    bool idle = false;
    bool stuck = false;
    bool attached = false;
    bool levelRunning = false;
    bool levelEnded = false;
    LevelResult current;
    float levelStartTime = 0;
    std::vector<LevelResult> results;
    engine::InputScript gestures;
    int busyUntilFrame = 0;
    // The end-screen button the bot is looking at, and since when.
    engine::Ref<engine::Button> shownButton;
    int shownSince = 0;
    // Game time of the last change on the end screen (its appearance, a new button to press); the bot's own
    // watching time does not count as being stuck.
    float endScreenChangedAt = 0;
    static constexpr int kEndScreenPatienceFrames = 400;
    int lastBuyFrame = -1000;
};

}  // namespace frontend
