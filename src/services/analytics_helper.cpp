/*
 * Sends level events to the analytics SDK and logs each one. A start raises a flag that lets one
 * completion or failure through and is then lowered, so an end without a start reports nothing.
 * The level number is read from storage at each use, and only a completion advances it.
 */
#include "services/analytics_helper.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "platform/sdk/analytics_sdk.h"
#include "platform/storage/log.h"
#include "platform/storage/storage.h"
#include "services/playtime_analytics.h"
#include "services/social_sdk_helper.h"

using engine::sdk::AnalyticsSdk;
using engine::sdk::ProgressionStatus;

void AnalyticsHelper::Init() {
    AnalyticsSdk::Get().Initialize();
    Quenfel::Analytics::SocialSdkHelper::Initialize();
    Quenfel::Analytics::PlaytimeAnalytics::Initialize();
    LogMessage("Analytics - Init");
}

void AnalyticsHelper::StartLevel() {
    levelWasStarted = true;
    AnalyticsSdk::Get().AddProgressionEvent(ProgressionStatus::Start, GetCurrentLevelName());
    LogLevelMessage("StartLevel", GetCurrentLevelIndex());
}

void AnalyticsHelper::CompleteLevel() {
    if (!levelWasStarted) return;
    AnalyticsSdk::Get().AddProgressionEvent(ProgressionStatus::Complete, GetCurrentLevelName());
    LogLevelMessage("CompleteLevel", GetCurrentLevelIndex());
    // Must come after the event and the log line, which both read the stored counter: with 4
    // stored, Level_4 is reported complete and the next start is Level_5.
    IncrementLevel();
    levelWasStarted = false;
}

void AnalyticsHelper::FailLevel() {
    if (!levelWasStarted) return;
    AnalyticsSdk::Get().AddProgressionEvent(ProgressionStatus::Fail, GetCurrentLevelName());
    LogLevelMessage("FailLevel", GetCurrentLevelIndex());
    // The counter stays put, so a retry reports the same level name.
    levelWasStarted = false;
}

// With nothing stored yet, counting begins at 1.
int AnalyticsHelper::GetCurrentLevelIndex() { return engine::Storage::Get().GetInt(LevelKey, 1); }

std::string AnalyticsHelper::GetCurrentLevelName() { return fmt::format("Level_{0}", GetCurrentLevelIndex()); }

void AnalyticsHelper::IncrementLevel() {
    auto& store = engine::Storage::Get();
    const int index = GetCurrentLevelIndex();
    // Saturate: a counter at the largest int stays there rather than wrapping negative.
    store.SetInt(LevelKey, index == std::numeric_limits<int>::max() ? index : index + 1);
    store.SaveNow();
}

void AnalyticsHelper::LogMessage(std::string_view text) { engine::Log::Info(text); }

void AnalyticsHelper::LogLevelMessage(std::string_view what, int level) {
    char line[64];
    const auto end = fmt::format_to_n(line, sizeof line, "Analytics - {}:{}", what, level);
    // `end.size` is the untruncated length, which can exceed the 64 bytes written; the minimum
    // keeps the view inside the buffer.
    LogMessage(std::string_view(line, std::min(end.size, sizeof line)));
}
