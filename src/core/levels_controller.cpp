#include "core/levels_controller.h"

#include <algorithm>

#include "core/game_c.h"
#include "platform/object/component_registry.h"
#include "platform/object/field_visitor.h"
#include "platform/storage/log.h"

TG_REGISTER_COMPONENT(LevelsController);

void LevelsController::Reflect(engine::FieldVisitor& f) { f.Field("levelOffset", levelOffset); }

void LevelsController::Awake() {
    SceneSingleton<LevelsController>::Awake();
    levelProvider = GetSceneObject().GetComponent<ILevelProvider>();
    if (!levelProvider) {
        engine::Log::Warning("Провайдер не выбран! Так это не работает", this);
        return;
    }
    levelProvider->OnLevelLoaded().Subscribe(this, &LevelsController::TriggerEvent);
}

void LevelsController::Start() {
    if (GameC* game = GameC::Instance()) game->OnLevelStartLoading.Subscribe(this, &LevelsController::LoadLevel);
}

// The engine validates while loading, before the provider exists and the count is known; clamping to that
// count of 0 would throw away every designer's offset. The top is clamped where the count is known: here
// once a provider answers, and in AdjustLevelNumber at every load.
void LevelsController::OnValidate() {
    levelOffset = std::max(levelOffset, 0);
    if (LevelsCount() > 0) levelOffset = std::min(levelOffset, LevelsCount() - 1);
}

int LevelsController::LevelsCount() const { return levelProvider ? levelProvider->LevelsCount() : 0; }

int LevelsController::AdjustLevelNumber(int levelNumber, int levelsCount, int offset) {
    if (levelsCount < 1) return 0;
    // Below 1 only the developer console can store; treat it as the first level.
    const long long n = std::max(levelNumber, 1);
    const long long c = levelsCount;
    const long long f = std::clamp(offset, 0, levelsCount - 1);
    if (n > c && f >= 1) return static_cast<int>(f + ((n - 1 - f) % (c - f)) + 1);
    return static_cast<int>(((n - 1) % c) + 1);
}

void LevelsController::LoadLevel(int levelNumber) {
    OnLevelLoadingStart.Raise();
    if (!levelProvider) return;
    const int scene = AdjustLevelNumber(levelNumber, LevelsCount(), levelOffset);
    if (scene < 1) {
        engine::Log::Warning("No level scenes in the build: nothing to load", this);
        return;
    }
    levelProvider->LoadLevel(scene);
}

void LevelsController::TriggerEvent(int sceneId) { OnLevelLoaded.Raise(sceneId); }
