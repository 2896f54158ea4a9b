/*
 * Sends each line to a ring in memory, then to stderr and a file when those are on. Info, Warning
 * and Error all end in Write, which works on one shared state. The ring first grows by appending
 * and then overwrites its oldest slot; Recent and Count read it back. Configure changes where
 * lines go and leaves the ring alone.
 */
#include "platform/storage/log.h"

#include <memory>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/object/object.h"

namespace engine {

namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> stderrLogger;
    std::shared_ptr<spdlog::logger> fileLogger;
    // Recent lines in a ring of fixed room: once full, each line is copied over the oldest, whose strings
    // keep their capacity, so a steady trickle of lines stops allocating.
    std::vector<LogEntry> ring;
    // Stays 0 until the ring is full, then marks the slot to be overwritten next.
    size_t oldest = 0;
    // ClearRecent does not reset this, so a reader comparing counts never sees it go back.
    unsigned long long lines = 0;
    bool toStderr = true;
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
    if (s.ring.size() < kRingSize) {
        // All the room at once: growing it step by step would move every line, in the middle of play.
        if (s.ring.capacity() < kRingSize) s.ring.reserve(kRingSize);
        s.ring.push_back({level, std::string(text), context != nullptr ? context->GetName() : std::string()});
    } else {
        LogEntry& e = s.ring[s.oldest];
        // With the ring full and oldest at 1999, slot 1999 takes the new line and oldest wraps to
        // 0.
        s.oldest = (s.oldest + 1) % kRingSize;
        e.level = level;
        e.text.assign(text);
        if (context != nullptr) e.context.assign(context->GetName());
        else e.context.clear();
    }
    ++s.lines;
    if (s.toStderr) {
        if (!s.stderrLogger) s.stderrLogger = MakeStderr();
        // The text goes in as an argument, not as the format, so braces in it are printed as they
        // are.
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
    // With a full ring and oldest at 5 this reads slots 5 to 1999, then 0 to 4. An empty ring
    // never reaches the modulo by zero.
    for (size_t i = 0; i < s.ring.size(); ++i) out.push_back(s.ring[(s.oldest + i) % s.ring.size()]);
    return out;
}

bool Log::Contains(std::string_view text, LogLevel level) { return Count(text, level) > 0; }

// Matches the whole text, not a part of it, and sees only lines still in the ring.
int Log::Count(std::string_view text, LogLevel level) {
    int n = 0;
    for (const auto& e : State().ring) n += (e.level == level && e.text == text) ? 1 : 0;
    return n;
}

void Log::ClearRecent() {
    State().ring.clear();
    // Appending and Recent both rely on oldest being 0 while the ring is not full.
    State().oldest = 0;
}

unsigned long long Log::LineCount() { return State().lines; }

}  // namespace engine
