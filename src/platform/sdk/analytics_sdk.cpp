#include "platform/sdk/analytics_sdk.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/object/time.h"
#include "platform/storage/log.h"

namespace engine::sdk {

// Appends one JSON line per event. Events come at a level's end, in the middle of play: the line's record
// and its text are kept from one event to the next, so writing one allocates nothing. The file is opened
// for each line, as before, so a save folder made again meanwhile gets the next line.
class AnalyticsSdk::LineWriter {
public:
    explicit LineWriter(const std::string& path) : path(path) {
        line = {{"time", 0.0}, {"kind", ""}, {"status", ""}, {"name", ""}};
        time = &line["time"];
        kind = &line["kind"].get_ref<std::string&>();
        status = &line["status"].get_ref<std::string&>();
        name = &line["name"].get_ref<std::string&>();
        out = std::make_shared<nlohmann::detail::output_string_adapter<char>>(text);
        // Text that is not UTF-8 is written with replacement characters rather than throwing in the frame.
        dump = std::make_unique<nlohmann::detail::serializer<nlohmann::json>>(
            out, ' ', nlohmann::json::error_handler_t::replace);
    }

    // False when the file cannot be opened or written.
    bool Append(const AnalyticsEvent& e) {
        *time = e.time;
        kind->assign(e.kind);
        status->assign(e.status);
        name->assign(e.name);
        text.clear();
        dump->dump(line, false, false, 0);
        text.push_back('\n');
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        bool ok = true;
        for (size_t done = 0; ok && done < text.size();) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<size_t>(n);
        }
        return ::close(fd) == 0 && ok;
    }

private:
    const std::string path;
    nlohmann::json line;
    nlohmann::json* time = nullptr;
    std::string* kind = nullptr;
    std::string* status = nullptr;
    std::string* name = nullptr;
    std::string text;
    nlohmann::detail::output_adapter_t<char> out;
    std::unique_ptr<nlohmann::detail::serializer<nlohmann::json>> dump;
};

AnalyticsSdk::AnalyticsSdk(Engine& e) : engine(e) {
    if (!engine.Config().saveDir.empty()) {
        filePath = (std::filesystem::path(engine.Config().saveDir) / "analytics.jsonl").string();
    }
}

AnalyticsSdk::~AnalyticsSdk() = default;

AnalyticsSdk& AnalyticsSdk::Get() {
    return Engine::Current().Service<AnalyticsSdk>();
}

void AnalyticsSdk::Initialize() {
    initialized = true;
}

void AnalyticsSdk::AddProgressionEvent(ProgressionStatus status, const std::string& name) {
    static const char* const names[] = {"start", "complete", "fail"};
    Record({"progression", names[static_cast<int>(status)], name, engine.GetTime().time});
}

void AnalyticsSdk::AddDesignEvent(const std::string& name) {
    Record({"design", "", name, engine.GetTime().time});
}

void AnalyticsSdk::Record(AnalyticsEvent e) {
    // Room ahead of need, so that an event in play rarely grows the list.
    if (events.size() == events.capacity()) events.reserve(std::max<size_t>(64, events.size() * 2));
    events.push_back(std::move(e));
    if (filePath.empty()) return;
    if (!lines) lines = std::make_unique<LineWriter>(filePath);
    if (!lines->Append(events.back())) Log::Error("Cannot append to " + filePath);
}

}  // namespace engine::sdk
