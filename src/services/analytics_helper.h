// Reports level starts, completions and failures to analytics, naming levels by its own stored counter.
#pragma once

#include <string>
#include <string_view>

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
    static void LogMessage(std::string_view text);
    // "Analytics - <what>:<level>", made in room of its own: a level's end goes out in the middle of play.
    static void LogLevelMessage(std::string_view what, int level);

    static inline bool levelWasStarted = false;
};
