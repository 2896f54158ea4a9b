/*
 * Plays levels by itself and records a LevelResult for each. Attach subscribes to the game's
 * events, which keep the two flags levelRunning and levelEnded and fill in the current result;
 * BeforeFrame is called ahead of each frame and lets Decide choose at most one action. On an end
 * screen that is a button press, during a level a purchase or else a swipe. Tap and Swipe write
 * the action as a scripted gesture and set busyUntilFrame, which holds back the next decision
 * until the gesture has had time to run.
 */
#include "autoplay_bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "combat/enemy.h"
#include "core/game_c.h"
#include "core/menu_ui.h"
#include "persistence/save_load_system.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/object/time.h"
#include "platform/object/world.h"
#include "platform/sdk/rewarded_ad.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "turret_stack/base_platform.h"
#include "turret_stack/player_manager.h"
#include "turret_stack/spawn_point.h"
#include "turret_stack/stack_movement.h"
#include "turret_stack/turret_dash.h"
#include "ui/base_reward_lose_ui.h"
#include "ui/base_reward_win_ui.h"

namespace frontend {

namespace {

// One is added so that an enum value of 0 cannot be mistaken for an empty cell in Grid.
int TierNumber(TurretTier t) { return static_cast<int>(t) + 1; }

// The grid as the bot sees it: tier number per cell (0 empty), columns along x, rows along z.
struct Grid {
    // minCol and minRow are the cell coordinates of index 0, so a cell at coordinate -1 in a grid
    // with minCol -2 is column 1.
    int minCol = 0, minRow = 0, cols = 0, rows = 0;
    std::vector<int> tiers;
    // Stored row after row. The indices are not checked, so callers keep them within cols and
    // rows.
    int& At(int c, int r) { return tiers[static_cast<size_t>(r * cols + c)]; }
    int At(int c, int r) const { return tiers[static_cast<size_t>(r * cols + c)]; }
};

// Cells are 2 units apart, and rounding absorbs small offsets: 3.9 gives 2 and -2.1 gives -1.
int Cell(float v) { return static_cast<int>(std::lround(v / 2.0f)); }

// Slides one line (front of the move first) the way the stack does: a cell stops at the wall or the cell in
// front, merges once into an equal tier below five. Returns the merges made.
int SlideLine(std::vector<int>& line) {
    std::vector<int> out;
    std::vector<bool> merged;
    int merges = 0;
    for (int t : line) {
        if (t == 0) continue;
        if (!out.empty() && out.back() == t && t < 5 && !merged.back()) {
            out.back() = t + 1;
            merged.back() = true;
            ++merges;
            continue;
        }
        out.push_back(t);
        merged.push_back(false);
    }
    // Merged and skipped cells leave the line short, so it is filled up with empty cells at the
    // back.
    out.resize(line.size(), 0);
    line = out;
    return merges;
}

}  // namespace

// Enemies ahead of the platform (within a turret's reach), counted per grid column.
static std::vector<int> ThreatPerColumn(engine::Engine& game, const engine::Transform& parent, int minCol, int cols) {
    // Positions are taken in the parent's space, so "ahead" follows the platform when it turns.
    // Enemies beside the grid count for the nearest edge column. cols must be at least 1, or the
    // clamp below has an upper bound under its lower one.
    std::vector<int> threat(static_cast<size_t>(cols), 0);
    for (Enemy* e : game.GetWorld().FindObjectsOfType<Enemy>()) {
        const engine::Vector3 local = parent.InverseTransformPoint(e->GetTransform().Position());
        if (local.z < 0 || local.z > 45) continue;
        const int c = std::clamp(Cell(local.x) - minCol, 0, cols - 1);
        ++threat[static_cast<size_t>(c)];
    }
    return threat;
}

int AutoplayBot::FrameBudget(int levels) {
    // 36000 frames a level, multiplied as long long. Up to 59652 levels fit an int; from 59653 on
    // the cap applies. A negative count gives 0.
    const long long frames = static_cast<long long>(std::max(levels, 0)) * 60 * 60 * 10;
    return static_cast<int>(std::min<long long>(frames, std::numeric_limits<int>::max()));
}

// ParseLevelLine in the balance report reads this text back word by word, so a change of wording
// or order has to be made in both places.
std::string AutoplayBot::Describe(const LevelResult& r) {
    return fmt::format("level {} scene {} {} {:.1f} s tier {} coins {}", r.level, r.scene, r.won ? "won" : "lost",
                       r.seconds, r.highestTier, r.coins);
}

// Without a game yet, attached stays false and BeforeFrame tries again on the next frame. The
// handlers capture this, so the bot must stay alive and in place for as long as the game can raise
// these events.
void AutoplayBot::Attach() {
    GameC* game = GameC::Instance();
    if (game == nullptr) return;
    attached = true;
    // Each load starts a fresh result; an attempt that was still open is dropped without being
    // recorded.
    game->OnLevelLoaded.Subscribe([this](int sceneId) {
        levelRunning = true;
        levelEnded = false;
        current = {};
        current.scene = sceneId;
        if (SaveLoadData* d = SLS::Data()) current.level = d->Game.Level.Value();
        levelStartTime = engine::Time::Get().time;
    });
    game->OnLevelEnd.Subscribe([this](bool won) {
        // Ignores an end reported outside a level and a repeated one, which would overwrite the
        // time and outcome already taken.
        if (!levelRunning || levelEnded) return;
        levelEnded = true;
        current.won = won;
        current.seconds = engine::Time::Get().time - levelStartTime;
        current.highestTier = std::max(current.highestTier, HighestTierNow());
        // Forgetting the button makes the patience on the new end screen start from zero, even if
        // the same button was pressed on the last one.
        shownButton = nullptr;
        endScreenChangedAt = engine::Time::Get().time;
    });
    // A revive takes the level back into play; the attempt goes on being measured as one.
    game->OnLevelContinued.Subscribe([this] {
        // levelStartTime stays as it was, so the seconds still run from the load, and the next end
        // overwrites the outcome stored by this one.
        if (levelRunning) levelEnded = false;
    });
    // Leaving the end screen starts the next transition: the payout has landed by then.
    game->OnShowFadeUI.Subscribe([this] {
        // Fades outside an end screen are not the end of an attempt. Clearing both flags below
        // also keeps a second fade from recording the same result twice.
        if (!levelEnded) return;
        if (SaveLoadData* d = SLS::Data()) current.coins = d->Game.Coins.Value();
        results.push_back(current);
        levelRunning = levelEnded = false;
    });
}

int AutoplayBot::HighestTierNow() const {
    PlayerManager* players = PlayerManager::Instance();
    int best = 0;
    if (players == nullptr) return best;
    for (const auto& cell : players->PlatformsToMove()) {
        if (cell) best = std::max(best, TierNumber(cell->TurretTier()));
    }
    return best;
}

// Decisions are made for the frame about to run, hence frameCount + 1. FeedDue comes after Decide
// so that a gesture stamped with this frame goes out in it. With levelsWanted at 0 the count of
// results does not stop the run.
bool AutoplayBot::BeforeFrame(engine::Engine& game) {
    if (stuck || (levelsWanted > 0 && static_cast<int>(results.size()) >= levelsWanted)) return false;
    const int frame = game.GetTime().frameCount + 1;
    if (!attached) Attach();
    // Sampled before each frame, because a high tier may be gone again by the time the level ends.
    if (levelRunning && !levelEnded) current.highestTier = std::max(current.highestTier, HighestTierNow());
    if (frame >= busyUntilFrame) Decide(game, frame);
    gestures.FeedDue(game.GetInput(), frame);
    return true;
}

void AutoplayBot::Decide(engine::Engine& game, int frame) {
    if (!levelRunning) return;
    if (levelEnded) {
        TryEndScreen(frame);
        const float waited = engine::Time::Get().time - endScreenChangedAt;
        // A button has to be watched for kEndScreenPatienceFrames before it is pressed, and that
        // wait must not look like being stuck. At 60 frames a second 400 frames are about 6.7 s,
        // so the limit is about 16.7 s of game time since the last change.
        if (waited > kStuckSeconds + kEndScreenPatienceFrames / 60.0f) {
            stuck = true;
            std::cerr << fmt::format("autoplay: stuck on the end screen of level {}: nothing to press for {:.0f} s\n",
                                     current.level, waited);
        }
        return;
    }
    // Checked after the end screen, since an idle bot still has to leave that to reach the next
    // level.
    if (idle) return;
    // Buying goes first; a swipe is considered only in frames without a purchase.
    if (TryBuy(frame)) return;
    TrySlide(game, frame);
}

// Tells whether a tap could reach the button. The alpha limit of 0.9 leaves out buttons that are
// still fading in.
bool AutoplayBot::IsVisible(engine::Button* button) {
    if (button == nullptr || !button->GetSceneObject().ActiveInHierarchy() || !button->IsInteractable()) return false;
    const engine::Transform& t = button->GetTransform();
    return engine::CanvasGroup::EffectiveAlpha(t) >= 0.9f && engine::CanvasGroup::AllowsRaycasts(t);
}

bool AutoplayBot::PressVisibleButton(engine::Button* button, int frame) {
    if (!IsVisible(button)) return false;
    auto* rect = dynamic_cast<const engine::RectTransform*>(&button->GetTransform());
    if (rect == nullptr) return false;
    engine::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre of the button.
    Tap({(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f}, frame);
    return true;
}

// True only in the frame in which a button is tapped. The list built below is in order of
// preference, and the first visible button in it is the one that counts.
bool AutoplayBot::TryEndScreen(int frame) {
    MenuUI* menu = MenuUI::Instance();
    if (menu == nullptr) return false;
    // Like a player: carry on when the screen allows it, take the tripled reward when offered, otherwise
    // wait for the no-thanks button.
    std::vector<engine::Button*> order;
    if (current.won && menu->winUI) {
        order.push_back(menu->winUI->continueButton.Get());
        if (auto* reward = dynamic_cast<Quenfel::UI::BaseRewardWinUI*>(menu->winUI.Get())) {
            // Without the advertisement service the reward button does nothing but buzz: skip it.
            if (engine::sdk::RewardedAds::Get().Enabled()) order.push_back(reward->rewardButton.Get());
            order.push_back(reward->noThanksButton.Get());
        }
    } else if (!current.won && menu->loseUI) {
        order.push_back(menu->loseUI->restartButton.Get());
        if (auto* reward = dynamic_cast<Quenfel::UI::BaseRewardLoseUI*>(menu->loseUI.Get())) {
            order.push_back(reward->noThanksButton.Get());
        }
    }
    for (engine::Button* b : order) {
        if (!IsVisible(b)) continue;
        // Let the screen count up and the coins land before moving on, as a player watching them would.
        if (b != shownButton.Get()) {
            shownButton = b;
            shownSince = frame;
            endScreenChangedAt = engine::Time::Get().time;
        }
        // Returns and does not move on to the next button, so a less preferred one is not pressed
        // while this one is still waiting.
        if (frame - shownSince < kEndScreenPatienceFrames) return false;
        if (PressVisibleButton(b, frame)) {
            // Replaces the shorter pause set by Tap. If the button is still there after 30 frames
            // it is pressed again at once, as shownSince has not changed.
            busyUntilFrame = frame + 30;
            return true;
        }
    }
    return false;
}

// Taps the buy button when a spawn place is free. The price is not looked at here; whether the
// button can be pressed is left to IsVisible. The 30 frames between purchases are longer than the
// pause after a tap, so a swipe can come in between.
bool AutoplayBot::TryBuy(int frame) {
    PlayerManager* players = PlayerManager::Instance();
    MenuUI* menu = MenuUI::Instance();
    if (players == nullptr || menu == nullptr || frame - lastBuyFrame < 30) return false;
    BasePlatform* platform = players->CurrentPlayerPlatform();
    if (platform == nullptr) return false;
    bool free = false;
    for (const auto& p : platform->SpawnPlaces()) free |= p && !p->IsOccupied();
    if (!free) return false;
    if (!PressVisibleButton(menu->buyNewTurret.Get(), frame)) return false;
    lastBuyFrame = frame;
    return true;
}

bool AutoplayBot::TrySlide(engine::Engine& game, int frame) {
    PlayerManager* players = PlayerManager::Instance();
    StackMovement* stack = StackMovement::Instance();
    // No new move while the last one is still being played out, since the cells would be read
    // halfway.
    if (players == nullptr || stack == nullptr || stack->IsPlaying()) return false;
    BasePlatform* platform = players->CurrentPlayerPlatform();
    if (platform == nullptr || platform->TurretsParent() == nullptr) return false;
    const engine::Transform& parent = *platform->TurretsParent();
    // The grid from the spawn cells; tiers from the live turret cells.
    Grid grid;
    // Limits start inside out, so the first spawn cell sets them all. If there is none, maxCol
    // stays below minCol and the method leaves before computing a negative size.
    int maxCol = -1000, maxRow = -1000;
    grid.minCol = grid.minRow = 1000;
    for (const auto& p : platform->SpawnPlaces()) {
        if (!p) continue;
        const engine::Vector3 local = parent.InverseTransformPoint(p->GetTransform().Position());
        grid.minCol = std::min(grid.minCol, Cell(local.x));
        grid.minRow = std::min(grid.minRow, Cell(local.z));
        maxCol = std::max(maxCol, Cell(local.x));
        maxRow = std::max(maxRow, Cell(local.z));
    }
    if (maxCol < grid.minCol) return false;
    grid.cols = maxCol - grid.minCol + 1;
    grid.rows = maxRow - grid.minRow + 1;
    grid.tiers.assign(static_cast<size_t>(grid.cols * grid.rows), 0);
    for (const auto& cell : players->PlatformsToMove()) {
        if (!cell) continue;
        const engine::Vector3 local = cell->GetTransform().LocalPosition();
        const int c = Cell(local.x) - grid.minCol, r = Cell(local.z) - grid.minRow;
        // Cells outside the area of the spawn places are ignored, as At does not check its
        // indices.
        if (c >= 0 && r >= 0 && c < grid.cols && r < grid.rows) grid.At(c, r) = TierNumber(cell->TurretTier());
    }
    const std::vector<int> threat = ThreatPerColumn(game, parent, grid.minCol, grid.cols);
    // Each merge is worth 12, and each turret in a column with enemies 2 to the power of its tier;
    // how many enemies there are makes no difference. Two tier 3 turrets facing enemies score 8 +
    // 8 = 16. Merged into a tier 4 in such a column they score 12 + 16 = 28.
    auto score = [&](const Grid& g, int merges) {
        float s = merges * 12.0f;
        for (int c = 0; c < g.cols; ++c) {
            for (int r = 0; r < g.rows; ++r) {
                if (g.At(c, r) > 0 && threat[static_cast<size_t>(c)] > 0) s += std::pow(2.0f, g.At(c, r));
            }
        }
        return s;
    };
    const float now = score(grid, 0);
    float bestScore = now;
    int bestMove = -1;
    // Tries every move on a copy of the grid. The index means up, down, right, left, the same
    // order as kMoves below, and fromHigh depends on it too.
    for (int m = 0; m < 4; ++m) {
        Grid g = grid;
        int merges = 0;
        const bool alongRows = m < 2;  // up/down slide along z
        const int lines = alongRows ? g.cols : g.rows;
        const int length = alongRows ? g.rows : g.cols;
        for (int i = 0; i < lines; ++i) {
            // The line from the front of the move backwards: up walks rows down from the top, down walks
            // them up, right walks columns from the right, left from the left.
            auto at = [&](int k) -> int& {
                const bool fromHigh = m == 0 || m == 2;
                const int pos = fromHigh ? length - 1 - k : k;
                return alongRows ? g.At(i, pos) : g.At(pos, i);
            };
            std::vector<int> line(static_cast<size_t>(length));
            for (int k = 0; k < length; ++k) line[static_cast<size_t>(k)] = at(k);
            merges += SlideLine(line);
            for (int k = 0; k < length; ++k) at(k) = line[static_cast<size_t>(k)];
        }
        // A move that changes nothing is never worth a swipe.
        const float s = score(g, merges) + (g.tiers != grid.tiers ? 0.5f : -1000.0f);
        // A move that changes the grid carries a bonus of 0.5. If standing still scores 16, a move
        // that leaves the score equal reaches 16.5 and passes 16.25, so the bot prefers moving to
        // waiting. A second such move would need more than 16.75, so ties go to the earlier one.
        if (s > bestScore + 0.25f) {
            bestScore = s;
            bestMove = m;
        }
    }
    if (bestMove < 0) return false;
    static constexpr std::array<Move, 4> kMoves = {Move::Up, Move::Down, Move::Right, Move::Left};
    Swipe(kMoves[static_cast<size_t>(bestMove)], game, frame);
    return true;
}

// The doubled braces are fmt's way of writing single ones; the script is a JSON list with one tap.
void AutoplayBot::Tap(engine::Vector2 at, int frame) {
    std::string error;
    gestures.Parse(fmt::format(R"([{{"frame": {}, "tap": [{}, {}]}}])", frame, at.x, at.y), error);
    busyUntilFrame = frame + 12;
}

void AutoplayBot::Swipe(Move move, engine::Engine& game, int frame) {
    const float w = static_cast<float>(game.ScreenWidth()), h = static_cast<float>(game.ScreenHeight());
    // Starts a little below the middle and covers 0.3 of the shorter side, which keeps both ends
    // on the screen. At 1080 by 1920 the swipe starts at (540, 864) and is 324 long, so up ends at
    // (540, 1188).
    const engine::Vector2 from{w * 0.5f, h * 0.45f};
    const float d = std::min(w, h) * 0.3f;
    engine::Vector2 to = from;
    switch (move) {
        case Move::Up: to.y += d; break;
        case Move::Down: to.y -= d; break;
        case Move::Left: to.x -= d; break;
        case Move::Right: to.x += d; break;
    }
    std::string error;
    gestures.Parse(fmt::format(R"([{{"frame": {}, "swipe": {{"from": [{}, {}], "to": [{}, {}], "frames": 6}}}}])",
                               frame, from.x, from.y, to.x, to.y),
                   error);
    // The swipe lasts 6 frames, so it is over before the next decision.
    busyUntilFrame = frame + 10;
}

}  // namespace frontend
