// A playing field built in code for the combat tests: the game controller (its start-up switched off, so no
// level transition runs), the player manager, a pool manager, and helpers for turret cells, walls, a camera
// and the real enemy and boss prefabs from assets/.
#pragma once

#include <map>
#include <string>

#include "combat/enemy.h"
#include "combat/enemy_boss.h"
#include "core/game_c.h"
#include "platform/object/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/instantiate.h"
#include "platform/scene/json_fields.h"
#include "platform/scene/scene_manager.h"
#include "support/engine_fixture.h"
#include "turret_stack/player_manager.h"
#include "turret_stack/turret.h"
#include "turret_stack/turret_dash.h"
#include "utilities/pool_manager.h"

class CombatTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game->Scenes().Assets().SetRootDir(std::string(TG_SOURCE_DIR) + "/assets");
        engine::SceneObject* root = engine::SceneObject::Create("Game");
        gameC = root->AddComponent<GameC>();
        // Registered by its creation hook; its first frame (analytics, the first level transition) never
        // runs.
        gameC->SetEnabled(false);
        gameC->OnLevelEnd.Subscribe([this](bool win) { (win ? wins : losses) += 1; });
        players = engine::SceneObject::Create("Players")->AddComponent<PlayerManager>();
        pools = engine::SceneObject::Create("Pools")->AddComponent<PoolManager>();
    }

    engine::SceneObject* Prefab(const std::string& path) {
        engine::LoadError err;
        engine::SceneObject* t = game->Scenes().Assets().LoadPrefab(path, err);
        EXPECT_NE(t, nullptr) << err.message;
        return t;
    }
    // Pools the prefab's death burst so that dying enemies have one to show.
    void PoolDeathBursts(int count) {
        pools->CreatePool(Prefab("prefabs/effects/enemy_explode.json"), count);
    }
    template <typename T = Enemy>
    T* Spawn(const std::string& prefab, engine::Vector3 position, float yaw = 180) {
        engine::SceneObject* o =
            engine::Instantiate(Prefab(prefab), position, engine::math::Euler(0, yaw, 0), nullptr);
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }
    // A camera at `position` looking along +z: whatever stands ahead of it within 100 units is seen.
    engine::Camera* Camera(engine::Vector3 position = {0, 2, -5}) {
        engine::SceneObject* o = engine::SceneObject::Create("Camera");
        o->SetTag("MainCamera");
        o->GetTransform().SetPosition(position);
        auto* c = o->AddComponent<engine::Camera>();
        c->farClipPlane = 100;
        return c;
    }
    // A turret cell as the stack makes them: "Turret"-tagged collider, Turret and TurretDash on one object.
    // No turret data: it never fires.
    Turret* TurretAt(engine::Vector3 position, bool withCollider = true) {
        engine::SceneObject* o = engine::SceneObject::Create("Turret");
        o->SetTag("Turret");
        o->SetLayer(engine::LayerMask::kTurret);
        o->GetTransform().SetPosition(position);
        if (withCollider) o->AddComponent<engine::BoxCollider>()->SetSize({1.6f, 2, 1.6f});
        auto* turret = o->AddComponent<Turret>();
        o->AddComponent<TurretDash>();
        return turret;
    }
    engine::BoxCollider* Wall(engine::Vector3 position, engine::Vector3 size = {6, 2, 0.4f},
                              const std::string& tag = "Wall") {
        engine::SceneObject* o = engine::SceneObject::Create(tag + " collider");
        o->SetTag(tag);
        o->SetLayer(engine::LayerMask::kWall);
        o->GetTransform().SetPosition(position);
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(true);
        return c;
    }
    // Fills designer fields the way a data file does; reference tokens name entries of `refs`.
    void SetFields(engine::Component& c, const engine::Json& fields,
                   const std::map<std::string, engine::Object*>& refs = {}) {
        engine::JsonFieldReader reader(
            fields, [&refs](const std::string& token, engine::Object*& target, std::string& why) {
                auto it = refs.find(token);
                if (it == refs.end()) {
                    why = "unknown reference";
                    return false;
                }
                target = it->second;
                return true;
            });
        c.Reflect(reader);
        reader.Finish();
        EXPECT_FALSE(reader.Failed()) << reader.ErrorField() << ": " << reader.ErrorMessage();
    }
    // One fixed physics step per frame.
    void Step(int n = 1) { Frames(n, 0.02f); }

    GameC* gameC = nullptr;
    PlayerManager* players = nullptr;
    PoolManager* pools = nullptr;
    int wins = 0;
    int losses = 0;
};
