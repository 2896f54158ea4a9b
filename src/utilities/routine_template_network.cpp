// The connection check: one HTTP HEAD request through libcurl's multi interface, polled once per frame.
#include <curl/curl.h>

#include "utilities/routine_template.h"

using engine::Behaviour;
using engine::Routine;

namespace {

void EnsureCurl() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

// Owns one request; released however the routine ends (also when it is stopped half-way).
struct HeadRequest {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool added = false;

    HeadRequest(const std::string& url, float timeoutSeconds) {
        EnsureCurl();
        multi = curl_multi_init();
        easy = curl_easy_init();
        if (multi == nullptr || easy == nullptr) return;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        if (timeoutSeconds > 0) {
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000.0f + 0.5f));
        }
        added = curl_multi_add_handle(multi, easy) == CURLM_OK;
    }
    ~HeadRequest() {
        if (added) curl_multi_remove_handle(multi, easy);
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (multi != nullptr) curl_multi_cleanup(multi);
    }
    HeadRequest(const HeadRequest&) = delete;
    HeadRequest& operator=(const HeadRequest&) = delete;

    // Lets the transfer progress without waiting; true once it has finished.
    bool Poll() {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) return true;
        return running == 0;
    }
    // Finished without a connection or protocol error, and answered 200.
    bool Succeeded() {
        int queued = 0;
        bool ok = false;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE || msg->easy_handle != easy || msg->data.result != CURLE_OK)
                continue;
            long status = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
            ok = status == 200;
        }
        return ok;
    }
};

}  // namespace

Routine RoutineTemplate::CheckInternetConnection(std::function<void(bool)> callback, float timeout,
                                                 std::string server) {
    bool ok = false;
    {
        HeadRequest request(server.empty() ? echoServer : server, timeout);
        if (request.added) {
            while (!request.Poll())
                co_await engine::NextFrame();
            ok = request.Succeeded();
        }
    }
    if (callback) callback(ok);
}

RoutineItem RoutineTemplate::CheckInternetConnection(Behaviour* host, std::function<void(bool)> callback,
                                                     float timeout, std::string server) {
    return RoutineItem(host, CheckInternetConnection(std::move(callback), timeout, std::move(server)), true);
}

RoutineChainItem RoutineTemplate::CheckInternetConnection(Behaviour* host, bool chainHead,
                                                          std::function<void(bool)> callback, float timeout,
                                                          std::string server) {
    return RoutineChainItem(host, CheckInternetConnection(std::move(callback), timeout, std::move(server)),
                            chainHead);
}
