// Knows every live turret cell of the level, carries out the merges a move recorded, places bought turrets on
// free spawn points and ends the level as lost when the last turret has been destroyed.
#pragma once

#include <optional>
#include <vector>

#include "core/scene_singleton.h"
#include "platform/object/math.h"
#include "platform/object/ref.h"
#include "turret_stack/merges.h"
#include "turret_stack/turret_tier.h"

class BasePlatform;
class PoolObject;
class TurretDash;
class TurretSpawner;

class PlayerManager : public SceneSingleton<PlayerManager> {
public:
    void Start() override;
    void Reflect(engine::FieldVisitor& f) override;

    void RegisterPlayerPlatform(BasePlatform* player);
    // Appends; no duplicate check.
    void RegisterPlatform(TurretDash* turretDash);
    // Removes it if present; nothing otherwise.
    void UnRegisterPlatform(TurretDash* turretDash);
    // End of a move that recorded merges: scales back to the models' scale, then each record in order.
    void StartMerges();
    void MergeTurrets(TurretDash* first, TurretDash* second);
    // Called by a turret right after it unregistered its cell; the level is lost when none is left.
    void OnTurretDestroyed();
    // Called by a turret an enemy got, before it goes: what a revive would bring back.
    void RememberLostTurret(TurretTier tier, const engine::Vector3& localPosition);
    // After a paid revive: the enemies at the platform are cleared and the turrets lost in the collapse
    // come back, on their own cells where free, else on free cells.
    void Revive();
    // Turrets lost this long (game seconds) before the level was lost count as lost in the collapse.
    static constexpr float kReviveWindowSeconds = 10;
    // Enemies closer than this (units along the track, either side) count as at the platform.
    static constexpr float kReviveClearDistance = 14;
    // A tier-one turret on a random free spawn point; nothing when every point is taken.
    void SpawnTurret();

    PoolObject* TurretsDestroyVFX() const { return _turretsDestroyVFX.Get(); }
    BasePlatform* CurrentPlayerPlatform() const { return _currentPlayerPlatform.Get(); }
    // The live cells in registration order; the first is the one enemies head for.
    const std::vector<engine::Ref<TurretDash>>& PlatformsToMove() const { return _platformsToMove; }

    // Appended by the current move, emptied by StartMerges.
    std::vector<::Merges> Merges;

private:
    std::optional<engine::Vector3> GetFreePositionToSpawn();
    void GameC_OnLevelEnd(bool playerWin);
    void ClearEnemiesAtPlatform();
    void RestoreLostTurrets();

    struct LostTurret {
        TurretTier tier;
        engine::Vector3 localPosition;
        float time;
    };
    std::vector<LostTurret> lostTurrets;
    // Merges' spare list, kept with its room between moves.
    std::vector<::Merges> mergesRoom;
    engine::Ref<TurretSpawner> _spawner;
    engine::Ref<BasePlatform> _currentPlayerPlatform;
    engine::Ref<PoolObject> _turretsDestroyVFX;
    std::vector<engine::Ref<TurretDash>> _platformsToMove;
    // The level has been won: no later turret loss reports anything.
    bool levelWon = false;
};
