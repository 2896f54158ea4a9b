#include "platform/storage/log.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/object/object.h"

namespace engine {

namespace {

// One line of the ring. Its text and context sit side by side in the line's own room in `LogState::room`,
// or in `spill` when they do not fit there (a rare long line; the spill keeps its capacity).
struct Line {
    LogLevel level = LogLevel::Info;
    uint32_t textSize = 0;
    uint32_t contextSize = 0;
    bool spilled = false;
    std::string spill;
};

// Room per line for text and context together: the game's lines are a few dozen characters.
constexpr size_t kLineRoom = 128;

struct LogState {
    std::shared_ptr<spdlog::logger> stderrLogger;
    std::shared_ptr<spdlog::logger> fileLogger;
    // Recent lines in a ring of fixed room, made at the first line: storing a line copies characters only,
    // so lines written in play allocate nothing. The room is left untouched until lines fill it.
    std::vector<Line> ring;
    std::unique_ptr<char[]> room;
    // Stays 0 until the ring is full, then marks the slot to be overwritten next.
    size_t oldest = 0;
    // ClearRecent does not reset this, so a reader comparing counts never sees it go back.
    unsigned long long lines = 0;
    bool toStderr = true;

    const char* Chars(size_t i) const {
        return ring[i].spilled ? ring[i].spill.data() : &room[i * kLineRoom];
    }
    std::string_view Text(size_t i) const { return {Chars(i), ring[i].textSize}; }
    std::string_view Context(size_t i) const { return {Chars(i) + ring[i].textSize, ring[i].contextSize}; }

    void Store(LogLevel level, std::string_view text, std::string_view context) {
        if (!room) {
            ring.reserve(Log::kRingSize);
            room.reset(new char[Log::kRingSize * kLineRoom]);
        }
        size_t i = oldest;
        if (ring.size() < Log::kRingSize) {
            i = ring.size();
            ring.emplace_back();
        } else {
            oldest = (oldest + 1) % Log::kRingSize;
        }
        Line& line = ring[i];
        line.level = level;
        line.textSize = static_cast<uint32_t>(text.size());
        line.contextSize = static_cast<uint32_t>(context.size());
        line.spilled = text.size() + context.size() > kLineRoom;
        if (line.spilled) {
            line.spill.assign(text).append(context);
            return;
        }
        char* at = &room[i * kLineRoom];
        std::copy(text.begin(), text.end(), at);
        std::copy(context.begin(), context.end(), at + text.size());
    }
};

// Made on the first call, so a line logged during static initialisation still finds its state
// ready.
LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
        default: return spdlog::level::info;
    }
}

std::shared_ptr<spdlog::logger> MakeStderr() {
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    auto logger = std::make_shared<spdlog::logger>("turretgrid", sink);
    logger->set_pattern("[%l] %v");
    logger->set_level(spdlog::level::info);
    return logger;
}

}  // namespace

void Log::Info(std::string_view text, const Object* context) { Write(LogLevel::Info, text, context); }
void Log::Warning(std::string_view text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Log::Error(std::string_view text, const Object* context) { Write(LogLevel::Error, text, context); }

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
    LogState& s = State();
    s.Store(level, text, context != nullptr ? std::string_view(context->GetName()) : std::string_view());
    ++s.lines;
    if (s.toStderr) {
        if (!s.stderrLogger) s.stderrLogger = MakeStderr();
        s.stderrLogger->log(ToSpd(level), "{}", text);
    }
    if (s.fileLogger) s.fileLogger->log(ToSpd(level), "{}", text);
}

void Log::Configure(const std::string& filePath, bool toStderr) {
    LogState& s = State();
    s.toStderr = toStderr;
    if (s.fileLogger) s.fileLogger->flush();
    s.fileLogger.reset();
    if (filePath.empty()) return;
    try {
        // The true empties an existing file, so each Configure with a path starts a fresh log.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(filePath, true);
        s.fileLogger = std::make_shared<spdlog::logger>("turretgrid-file", sink);
        // The game's lines stand alone in the file, exactly as the game wrote them.
        s.fileLogger->set_pattern("%v");
        // Info is the lowest level ToSpd gives, so every line is flushed as it is written.
        s.fileLogger->flush_on(spdlog::level::info);
    } catch (const spdlog::spdlog_ex& e) {
        // The file logger is null at this point, so this error goes to the ring and perhaps
        // stderr, not back to the file.
        Error(std::string("Cannot open log file ") + filePath + ": " + e.what());
    }
}

void Log::Flush() {
    LogState& s = State();
    if (s.fileLogger) s.fileLogger->flush();
    if (s.stderrLogger) s.stderrLogger->flush();
}

std::vector<LogEntry> Log::Recent() {
    const LogState& s = State();
    std::vector<LogEntry> out;
    out.reserve(s.ring.size());
    for (size_t n = 0; n < s.ring.size(); ++n) {
        const size_t i = (s.oldest + n) % s.ring.size();
        out.push_back({s.ring[i].level, std::string(s.Text(i)), std::string(s.Context(i))});
    }
    return out;
}

bool Log::Contains(std::string_view text, LogLevel level) { return Count(text, level) > 0; }

int Log::Count(std::string_view text, LogLevel level) {
    const LogState& s = State();
    int n = 0;
    for (size_t i = 0; i < s.ring.size(); ++i)
        n += (s.ring[i].level == level && s.Text(i) == text) ? 1 : 0;
    return n;
}

void Log::ClearRecent() {
    State().ring.clear();
    // Appending and Recent both rely on oldest being 0 while the ring is not full.
    State().oldest = 0;
}

unsigned long long Log::LineCount() { return State().lines; }

}  // namespace engine
