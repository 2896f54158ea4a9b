#include "platform/sdk/analytics_sdk.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/object/time.h"
#include "platform/storage/log.h"

namespace engine::sdk {

AnalyticsSdk::AnalyticsSdk(Engine& e) : engine(e) {
    if (!engine.Config().saveDir.empty()) {
        filePath = (std::filesystem::path(engine.Config().saveDir) / "analytics.jsonl").string();
    }
}

AnalyticsSdk& AnalyticsSdk::Get() { return Engine::Current().Service<AnalyticsSdk>(); }

void AnalyticsSdk::Initialize() { initialized = true; }

void AnalyticsSdk::AddProgressionEvent(ProgressionStatus status, const std::string& name) {
    static const char* const names[] = {"start", "complete", "fail"};
    Record({"progression", names[static_cast<int>(status)], name, engine.GetTime().time});
}

void AnalyticsSdk::AddDesignEvent(const std::string& name) {
    Record({"design", "", name, engine.GetTime().time});
}

void AnalyticsSdk::Record(AnalyticsEvent e) {
    events.push_back(e);
    if (filePath.empty()) return;
    nlohmann::json line = {{"time", e.time}, {"kind", e.kind}, {"status", e.status}, {"name", e.name}};
    std::ofstream out(filePath, std::ios::app);
    if (!out) {
        Log::Error("Cannot append to " + filePath);
        return;
    }
    out << line.dump() << '\n';
}

}  // namespace engine::sdk
