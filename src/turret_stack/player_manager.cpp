#include "turret_stack/player_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "combat/enemy.h"
#include "core/game_c.h"
#include "core/menu_ui.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/engine.h"
#include "platform/object/random.h"
#include "platform/object/time.h"
#include "platform/object/world.h"
#include "platform/object/transform.h"
#include "platform/tween/tween.h"
#include "turret_stack/base_platform.h"
#include "turret_stack/spawn_point.h"
#include "turret_stack/turret.h"
#include "turret_stack/turret_dash.h"
#include "turret_stack/turret_spawner.h"
#include "utilities/pool_object.h"

TG_REGISTER_COMPONENT(PlayerManager);

namespace {
const engine::Vector3 kModelScale{2, 2, 2};
// Room kept from the start, so recording merges and losses in play allocates nothing: a grid holds a few
// dozen cells at most.
constexpr size_t kCellRoom = 32;
}  // namespace

void PlayerManager::Reflect(engine::FieldVisitor& f) {
    f.Field("_spawner", _spawner);
    f.Field("_turretsDestroyVFX", _turretsDestroyVFX);
}

void PlayerManager::Start() {
    Merges.reserve(kCellRoom / 2);
    mergesRoom.reserve(kCellRoom / 2);
    lostTurrets.reserve(kCellRoom);
    if (MenuUI* menu = MenuUI::Instance())
        menu->OnPurchaseTurret.Subscribe(this, &PlayerManager::SpawnTurret);
    if (GameC* game = GameC::Instance()) {
        game->OnLevelEnd.Subscribe(this, &PlayerManager::GameC_OnLevelEnd);
        game->OnLevelContinued.Subscribe(this, &PlayerManager::Revive);
    }
}

void PlayerManager::GameC_OnLevelEnd(bool playerWin) {
    // Only a win settles the level: after a loss the revive offer may let the same level go on.
    if (playerWin) levelWon = true;
}

void PlayerManager::RegisterPlayerPlatform(BasePlatform* player) {
    _currentPlayerPlatform = player;
}

void PlayerManager::RegisterPlatform(TurretDash* turretDash) {
    _platformsToMove.emplace_back(turretDash);
}

void PlayerManager::UnRegisterPlatform(TurretDash* turretDash) {
    if (turretDash == nullptr) return;
    auto it = std::find_if(_platformsToMove.begin(), _platformsToMove.end(),
                           [turretDash](const engine::Ref<TurretDash>& r) { return r.Get() == turretDash; });
    if (it != _platformsToMove.end()) _platformsToMove.erase(it);
}

void PlayerManager::StartMerges() {
    for (const auto& cell : _platformsToMove) {
        if (cell) cell->GetTransform().SetLocalScale(kModelScale);
    }
    // Taken out first: a merge destroys cells, and the list must be empty again whatever happens meanwhile.
    // The list left behind is the kept spare, with its room; the records' room becomes the next spare.
    std::vector<::Merges> records;
    records.swap(mergesRoom);
    records.swap(Merges);
    for (const ::Merges& record : records) {
        // A cell an enemy destroyed before the move ended makes the record void. The surviving cell stays
        // where it is and takes part in later merges like any other cell, since nothing will replace it.
        if (!record.FirstPlatform || !record.SecondPlatform) {
            if (record.FirstPlatform) record.FirstPlatform->ReadyToMerge = true;
            if (record.SecondPlatform) record.SecondPlatform->ReadyToMerge = true;
            continue;
        }
        MergeTurrets(record.FirstPlatform.Get(), record.SecondPlatform.Get());
    }
    records.clear();
    if (records.capacity() > mergesRoom.capacity()) mergesRoom.swap(records);
}

void PlayerManager::MergeTurrets(TurretDash* first, TurretDash* second) {
    if (first == nullptr || second == nullptr || !_spawner || !_currentPlayerPlatform) return;
    _spawner->GetTurret(first->NextTier(), _currentPlayerPlatform->TurretsParent(),
                        first->GetTransform().LocalPosition(), first->GetTransform().Rotation());
    engine::Tween::Kill(&first->GetTransform());
    engine::Tween::Kill(&second->GetTransform());
    engine::Destroy(&first->GetSceneObject());
    engine::Destroy(&second->GetSceneObject());
}

void PlayerManager::OnTurretDestroyed() {
    // A level already won (enemies still about after the boss fell) is not lost afterwards.
    if (!_platformsToMove.empty() || levelWon) return;
    if (GameC* game = GameC::Instance()) game->LevelEnd(false);
}

void PlayerManager::RememberLostTurret(TurretTier tier, const engine::Vector3& localPosition) {
    const float now = engine::Time::Get().time;
    // Only the last stretch of play matters; older losses were part of the game the player played.
    std::erase_if(lostTurrets, [now](const LostTurret& t) { return now - t.time > kReviveWindowSeconds; });
    lostTurrets.push_back({tier, localPosition, now});
}

void PlayerManager::Revive() {
    ClearEnemiesAtPlatform();
    RestoreLostTurrets();
}

void PlayerManager::ClearEnemiesAtPlatform() {
    if (!_currentPlayerPlatform) return;
    const float platformZ = _currentPlayerPlatform->GetTransform().Position().z;
    for (Enemy* enemy : engine::Engine::Current().GetWorld().FindObjectsOfType<Enemy>()) {
        const float z = enemy->GetTransform().Position().z;
        if (enemy->IsFollowTurret() || std::abs(z - platformZ) < kReviveClearDistance) enemy->ClearFromPlay();
    }
}

void PlayerManager::RestoreLostTurrets() {
    if (!_spawner || !_currentPlayerPlatform) return;
    // Cells by their grid coordinates (2 units apart); a cell is free when no live turret stands on it.
    auto key = [](const engine::Vector3& p) {
        return std::pair{static_cast<int>(std::lround(p.x / 2)), static_cast<int>(std::lround(p.z / 2))};
    };
    std::vector<std::pair<int, int>> taken;
    for (const auto& cell : _platformsToMove) {
        if (cell) taken.push_back(key(cell->GetTransform().LocalPosition()));
    }
    std::vector<engine::Vector3> cells;
    for (const auto& point : _currentPlayerPlatform->SpawnPlaces()) {
        if (point) cells.push_back(point->GetTransform().LocalPosition());
    }
    auto isFree = [&](const engine::Vector3& p) { return std::find(taken.begin(), taken.end(), key(p)) == taken.end(); };
    std::vector<LostTurret> lost;
    lost.swap(lostTurrets);
    for (const LostTurret& t : lost) {
        // Its own cell first (snapped: it may have died mid-slide), else the first free one.
        std::optional<engine::Vector3> at;
        for (const engine::Vector3& c : cells) {
            if (key(c) == key(t.localPosition) && isFree(c)) at = c;
        }
        for (size_t i = 0; !at && i < cells.size(); ++i) {
            if (isFree(cells[i])) at = cells[i];
        }
        if (!at) break;
        taken.push_back(key(*at));
        _spawner->GetTurret(t.tier, _currentPlayerPlatform->TurretsParent(), *at,
                            _currentPlayerPlatform->GetTransform().Rotation());
    }
    // The emptied list keeps its room for the next losses, unless a loss was recorded meanwhile.
    lost.clear();
    if (lostTurrets.empty() && lost.capacity() > lostTurrets.capacity()) lostTurrets.swap(lost);
}

void PlayerManager::SpawnTurret() {
    const std::optional<engine::Vector3> place = GetFreePositionToSpawn();
    if (!place || !_spawner || !_currentPlayerPlatform) return;
    Turret* turret = _spawner->GetTurret(TurretTier::TierOne, _currentPlayerPlatform->TurretsParent(), *place,
                                         _currentPlayerPlatform->GetTransform().Rotation());
    if (turret == nullptr) return;
    engine::Ref<engine::Transform> t = &turret->GetTransform();
    engine::Tween::ShakeScale(*t, 0.05f, 0.5f, 10, 90.0f, true).OnComplete([t] {
        if (t) t->SetLocalScale(kModelScale);
    });
}

std::optional<engine::Vector3> PlayerManager::GetFreePositionToSpawn() {
    if (!_currentPlayerPlatform) return std::nullopt;
    std::vector<SpawnPoint*> free;
    for (const auto& point : _currentPlayerPlatform->SpawnPlaces()) {
        if (point && !point->IsOccupied()) free.push_back(point.Get());
    }
    if (free.empty()) return std::nullopt;
    const int pick = engine::Random::Get().Range(0, static_cast<int>(free.size()));
    return free[static_cast<size_t>(pick)]->GetTransform().LocalPosition();
}
