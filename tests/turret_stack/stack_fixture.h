// The real game on a fresh engine: the main scene, then level 1 with its player platform (prefab), its grid
// of spawn points and walls. Tests clear the starting turrets and lay out their own from the turret prefabs.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/game_c.h"
#include "input/swipe_system.h"
#include "platform/object/scene_object.h"
#include "platform/object/transform.h"
#include "platform/object/world.h"
#include "platform/storage/log.h"
#include "support/game_fixture.h"
#include "turret_stack/base_platform.h"
#include "turret_stack/player_manager.h"
#include "turret_stack/stack_movement.h"
#include "turret_stack/turret.h"
#include "turret_stack/turret_dash.h"
#include "turret_stack/turret_spawner.h"

class StackTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(StartGame());
        // Start-up, the cover, the level load and the uncover.
        for (int i = 0; i < 240 && !Level(); ++i)
            Frame();
        ASSERT_NE(Level(), nullptr) << "level 1 did not load";
        Frames(60);
        platform = Manager()->CurrentPlayerPlatform();
        ASSERT_NE(platform, nullptr);
        // Keep the grid where it is: nothing of the level should reach it while a test runs.
        platform->StopPlatform();
        GameC::Instance()->OnLevelEnd.Subscribe([this](bool win) { levelEnds.push_back(win); });
    }

    void TearDown() override {
        // Nothing in the stack may log an error or a warning in normal play (an empty pool, a missing
        // singleton).
        for (const engine::LogEntry& e : engine::Log::Recent()) {
            if (allowEmptyPools && e.text.find("is empty") != std::string::npos) continue;
            EXPECT_LT(static_cast<int>(e.level), static_cast<int>(engine::LogLevel::Warning)) << e.text;
        }
        GameTest::TearDown();
    }

    static PlayerManager* Manager() { return PlayerManager::Instance(); }
    BasePlatform* Level() const { return game->GetWorld().FindObjectOfType<BasePlatform>(); }
    engine::Transform& Parent() const { return *platform->TurretsParent(); }
    TurretSpawner& Spawner() const { return *platform->GetSceneObject().GetComponent<TurretSpawner>(); }
    StackMovement& Moves() const { return *platform->GetSceneObject().GetComponent<StackMovement>(); }

    // Destroys every turret of the level; the next frame sees an empty grid.
    void ClearTurrets() {
        std::vector<engine::SceneObject*> doomed;
        for (const auto& cell : Manager()->PlatformsToMove())
            doomed.push_back(&cell->GetSceneObject());
        for (engine::SceneObject* o : doomed)
            engine::Destroy(o);
        Frame();
    }

    // Cells by column 0..2 (x = -2, 0, 2) and row 0..3 (z = -3, -1, 1, 3), back row first.
    static engine::Vector3 Cell(int column, int row) {
        return {-2.0f + 2.0f * column, 0, -3.0f + 2.0f * row};
    }
    Turret* Place(TurretTier tier, int column, int row) {
        return Spawner().GetTurret(tier, &Parent(), Cell(column, row), platform->GetTransform().Rotation());
    }
    // Lays out cells from a picture: one string per row, front row first, '.' empty, '1'..'5' a tier.
    void Layout(const std::vector<std::string>& rows) {
        for (size_t r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < 3; ++c) {
                const char ch = rows[r][static_cast<size_t>(c)];
                if (ch != '.')
                    Place(static_cast<TurretTier>(ch - '1'), c, static_cast<int>(rows.size() - 1 - r));
            }
        }
        Frame();
    }
    // The grid as the same picture, read from the cells' local positions.
    std::vector<std::string> Grid() const {
        std::vector<std::string> rows(4, std::string("..."));
        for (const auto& cell : Manager()->PlatformsToMove()) {
            const engine::Vector3 p = cell->GetTransform().LocalPosition();
            const int c = static_cast<int>(std::lround((p.x + 2) / 2));
            const int r = static_cast<int>(std::lround((p.z + 3) / 2));
            if (c < 0 || c > 2 || r < 0 || r > 3) return {"off grid"};
            char& slot = rows[static_cast<size_t>(3 - r)][static_cast<size_t>(c)];
            slot = slot == '.' ? static_cast<char>('1' + static_cast<int>(cell->TurretTier())) : '*';
        }
        return rows;
    }

    void Swipe(SwipeDirection direction) {
        SwipeSystem::Instance()->OnSwipe.Raise(SwipeData{{0, 0}, {0, 0}, direction});
    }
    // Frames until no move runs and none is queued, and the merges' destructions have taken effect.
    void Settle(int maxFrames = 300) {
        for (int i = 0; i < maxFrames && (Moves().IsPlaying() || !Moves().QueuedMoves().empty()); ++i)
            Frame();
        Frame();
    }

    BasePlatform* platform = nullptr;
    std::vector<bool> levelEnds;
    // Set by tests that buy far faster than anyone can tap and so run the effect pools dry.
    bool allowEmptyPools = false;
};
