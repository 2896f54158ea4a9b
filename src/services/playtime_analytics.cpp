/*
 * Counts play seconds in storage and reports full minutes. Initialize creates a persistent object
 * while the limit is not yet passed; its Start launches a routine that resumes from the stored
 * total and saves after each second.
 */
#include "services/playtime_analytics.h"

#include <string>

#include "platform/engine.h"
#include "platform/object/component_registry.h"
#include "platform/object/scene_object.h"
#include "platform/scene/scene_manager.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/storage/storage.h"

namespace Quenfel::Analytics {

TG_REGISTER_COMPONENT(PlaytimeAnalytics);

void PlaytimeAnalytics::Initialize() {
    if (GetPlaytime() > BenchmarkTimeInSeconds) return;
    auto* holder = engine::SceneObject::Create("PlaytimeAnalytics");
    holder->AddComponent<PlaytimeAnalytics>();
    engine::Engine::Current().Scenes().MoveToPersistent(*holder);
}

void PlaytimeAnalytics::Start() { engine::StartRoutine(*this, CountPlaytime()); }

engine::Routine PlaytimeAnalytics::CountPlaytime() {
    int seconds = GetPlaytime();
    // Real time, so the count goes on while game time is stopped.
    const engine::WaitForSecondsRealtime oneSecond(1.0f);
    // The last pass starts at 600 and stores 601, the first value that makes Initialize skip the
    // counter in later runs.
    while (seconds <= BenchmarkTimeInSeconds) {
        co_await oneSecond;
        ++seconds;
        SavePlaytime(seconds);
        // Tested after the increment, so 0 is never reported; 60 sends "Playtime:1" and 600 sends
        // "Playtime:10".
        if (seconds % SecondsInMinute == 0) {
            engine::sdk::AnalyticsSdk::Get().AddDesignEvent("Playtime:" + std::to_string(seconds / SecondsInMinute));
        }
    }
}

int PlaytimeAnalytics::GetPlaytime() { return engine::Storage::Get().GetInt(PlaytimeKey, 0); }

void PlaytimeAnalytics::SavePlaytime(int seconds) {
    auto& store = engine::Storage::Get();
    store.SetInt(PlaytimeKey, seconds);
    store.SaveNow();
}

}  // namespace Quenfel::Analytics
