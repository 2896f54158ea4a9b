// The one logger: stderr, `game.log` in the save directory, and a ring of recent lines for the in-game
// console and for tests. Lines are written exactly as given; the level and context travel beside them.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
    // Name of the context object, empty when none was given.
    std::string context;
};

class Log {
public:
    static void Info(std::string_view text, const Object* context = nullptr);
    static void Warning(std::string_view text, const Object* context = nullptr);
    static void Error(std::string_view text, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

    // Re-targets the file sink (empty: no file) and the stderr sink; keeps the ring.
    static void Configure(const std::string& filePath, bool toStderr);
    static void Flush();

    // Most recent lines, oldest first (at most kRingSize).
    static std::vector<LogEntry> Recent();
    static bool Contains(std::string_view text, LogLevel level);
    static int Count(std::string_view text, LogLevel level);
    static void ClearRecent();
    // Bumped on every line, so a console can tell when to refresh.
    static unsigned long long LineCount();

    static constexpr size_t kRingSize = 2000;
};

}  // namespace engine
