// Reports level starts, completions and failures to analytics, naming levels by its own stored counter.
#pragma once

#include <string>

class AnalyticsHelper {
public:
    static void Init();
    static void StartLevel();
    static void CompleteLevel();
    static void FailLevel();

    // Run-scoped flag; tests of a fresh run reset it.
    static bool LevelWasStarted() { return levelWasStarted; }
    static void ResetForNewRun() { levelWasStarted = false; }

    static constexpr const char* LevelKey = "AH_GA_Level";

private:
    static int GetCurrentLevelIndex();
    static std::string GetCurrentLevelName();
    static void IncrementLevel();
    static void LogMessage(const std::string& text);

    static inline bool levelWasStarted = false;
};
