// The level scenes as the designer left them: what every level must hold for its fight to be fair, and that
// the fights grow harder from the first level to the last.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/boss_health_bar.h"
#include "combat/enemy.h"
#include "combat/enemy_boss.h"
#include "combat/finish_line.h"
#include "platform/object/world.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "support/engine_fixture.h"
#include "turret_stack/base_platform.h"

namespace {

struct LevelSummary {
    int enemies = 0;
    float enemyHealth = 0;
    int bosses = 0;
    float bossHealth = 0;  // each boss's, where a level has a pair
};

bool InLane(float x) {
    for (float lane : {-2.0f, 0.0f, 2.0f}) {
        if (std::abs(x - lane) < 1e-4f) return true;
    }
    return false;
}

}  // namespace

class LevelContentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::LoadError err;
        ASSERT_TRUE(game->Scenes().LoadBuildSettings(std::string(TG_SOURCE_DIR) + "/assets", err))
            << err.ToString();
    }
    // Loads the level alone and checks what one level must hold; returns its figures.
    LevelSummary Check(int buildIndex) {
        engine::LoadError err;
        EXPECT_NE(game->Scenes().LoadSceneNow(buildIndex, false, err), nullptr) << err.ToString();
        Frame();
        engine::World& world = game->GetWorld();
        const auto platforms = world.FindObjectsOfType<BasePlatform>();
        const auto lines = world.FindObjectsOfType<FinishLine>();
        const auto bosses = world.FindObjectsOfType<EnemyBoss>();
        LevelSummary s;
        if (platforms.size() != 1 || lines.size() != 1 || bosses.empty() || bosses.size() > 2) {
            ADD_FAILURE() << "level " << buildIndex << ": platforms " << platforms.size() << ", finish lines "
                          << lines.size() << ", bosses " << bosses.size();
            return s;
        }
        const float start = platforms[0]->GetTransform().Position().z;
        const float finish = lines[0]->GetTransform().Position().z;
        s.bosses = static_cast<int>(bosses.size());
        for (const EnemyBoss* boss : bosses) {
            EXPECT_GT(boss->GetTransform().Position().z, finish) << "level " << buildIndex;
            EXPECT_EQ(boss->CurrentHealth(), boss->MaximumHealth()) << "level " << buildIndex;
            EXPECT_EQ(boss->MaximumHealth(), bosses[0]->MaximumHealth()) << "level " << buildIndex << ": a pair is a pair";
            s.bossHealth = boss->MaximumHealth();
            CheckHealthBar(*boss, buildIndex);
        }
        for (const Enemy* e : world.FindObjectsOfType<Enemy>()) {
            if (dynamic_cast<const EnemyBoss*>(e) != nullptr) continue;
            const engine::Vector3 p = e->GetTransform().Position();
            // Off a lane no turret can ever aim at it; behind the line it would never be met.
            EXPECT_TRUE(InLane(p.x)) << "level " << buildIndex << ": " << e->GetName() << " at x " << p.x;
            EXPECT_GT(p.z, start + 10) << "level " << buildIndex << ": " << e->GetName();
            EXPECT_LT(p.z, finish) << "level " << buildIndex << ": " << e->GetName();
            EXPECT_NEAR(e->GetTransform().Forward().z, -1, 1e-4f)
                << "level " << buildIndex << ": " << e->GetName();
            s.enemies += 1;
            s.enemyHealth += e->CurrentHealth();
        }
        return s;
    }
    // The boss's bar knows the level's camera: it has turned to face it.
    static void CheckHealthBar(const EnemyBoss& boss, int buildIndex) {
        const auto* bar = boss.GetSceneObject().GetComponentInChildren<BossHealthBar>();
        const engine::Camera* camera = engine::Camera::Main();
        if (bar != nullptr && camera != nullptr) {
            const engine::Vector3 away =
                glm::normalize(bar->GetTransform().Position() - camera->GetTransform().Position());
            EXPECT_NEAR(glm::dot(bar->GetTransform().Forward(), away), 1, 1e-3f) << "level " << buildIndex;
        } else {
            ADD_FAILURE() << "level " << buildIndex << ": no health bar or no main camera";
        }
    }
};

TEST_F(LevelContentTest, EveryLevelHoldsAFairFightAndTheyGrowHarder) {
    const int count = game->Scenes().SceneCountInBuildSettings();
    ASSERT_EQ(count, 13) << "the main scene and twelve levels";
    std::vector<LevelSummary> levels;
    for (int i = 1; i < count; ++i)
        levels.push_back(Check(i));
    // Level by level the balance report measures the curve; in the data the game grows by thirds: each third
    // holds more enemies and more enemy health than the one before.
    auto third = [&](size_t t) {
        LevelSummary sum;
        for (size_t i = t * 4; i < t * 4 + 4; ++i) {
            sum.enemies += levels[i].enemies;
            sum.enemyHealth += levels[i].enemyHealth;
        }
        return sum;
    };
    for (size_t t = 1; t < 3; ++t) {
        EXPECT_GT(third(t).enemies, third(t - 1).enemies) << "third " << t + 1;
        EXPECT_GT(third(t).enemyHealth, third(t - 1).enemyHealth) << "third " << t + 1;
    }
    for (size_t i = 1; i < levels.size(); ++i) {
        // A lone boss is stronger than the lone boss before it; each of a pair than each of the pair before.
        for (size_t j = i; j-- > 0;) {
            if (levels[j].bosses != levels[i].bosses) continue;
            EXPECT_GT(levels[i].bossHealth, levels[j].bossHealth) << "level " << i + 1;
            break;
        }
    }
}
