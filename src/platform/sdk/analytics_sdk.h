// Stand-in for an analytics service: progression and design events, appended as JSON lines to
// analytics.jsonl in the save directory and kept in memory (tests read them). One per engine.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::sdk {

enum class ProgressionStatus { Start, Complete, Fail };

struct AnalyticsEvent {
    // "progression" or "design".
    std::string kind;
    // "start", "complete", "fail" for progression events; empty for design events.
    std::string status;
    std::string name;
    // Game time of the event, seconds since start.
    float time = 0;
};

class AnalyticsSdk {
public:
    explicit AnalyticsSdk(Engine& engine);
    ~AnalyticsSdk();
    static AnalyticsSdk& Get();

    void Initialize();
    bool IsInitialized() const { return initialized; }
    void AddProgressionEvent(ProgressionStatus status, const std::string& name);
    void AddDesignEvent(const std::string& name);
    const std::vector<AnalyticsEvent>& Events() const { return events; }
    // Empty when the engine keeps no save directory.
    const std::string& FilePath() const { return filePath; }

private:
    class LineWriter;
    void Record(AnalyticsEvent e);

    Engine& engine;
    std::string filePath;
    std::unique_ptr<LineWriter> lines;  // made at the first event written
    std::vector<AnalyticsEvent> events;
    bool initialized = false;
};

}  // namespace engine::sdk
