// The desktop's HEAD request: libcurl's multi interface, so polling never blocks the frame.
#include <curl/curl.h>

#include "utilities/http_head_request.h"

namespace {

void EnsureCurl() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

}  // namespace

struct HttpHeadRequest::State {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool added = false;
};

HttpHeadRequest::HttpHeadRequest(const std::string& url, float timeoutSeconds)
    : state(std::make_unique<State>()) {
    EnsureCurl();
    state->multi = curl_multi_init();
    state->easy = curl_easy_init();
    if (state->multi == nullptr || state->easy == nullptr) return;
    curl_easy_setopt(state->easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(state->easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(state->easy, CURLOPT_NOSIGNAL, 1L);
    if (timeoutSeconds > 0) {
        curl_easy_setopt(state->easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000.0f + 0.5f));
    }
    state->added = curl_multi_add_handle(state->multi, state->easy) == CURLM_OK;
}

HttpHeadRequest::~HttpHeadRequest() {
    if (state->added) curl_multi_remove_handle(state->multi, state->easy);
    if (state->easy != nullptr) curl_easy_cleanup(state->easy);
    if (state->multi != nullptr) curl_multi_cleanup(state->multi);
}

bool HttpHeadRequest::Started() const {
    return state->added;
}

bool HttpHeadRequest::Poll() {
    if (!state->added) return true;
    int running = 0;
    if (curl_multi_perform(state->multi, &running) != CURLM_OK) return true;
    return running == 0;
}

bool HttpHeadRequest::Succeeded() {
    if (!state->added) return false;
    int queued = 0;
    bool ok = false;
    while (CURLMsg* msg = curl_multi_info_read(state->multi, &queued)) {
        if (msg->msg != CURLMSG_DONE || msg->easy_handle != state->easy || msg->data.result != CURLE_OK)
            continue;
        long status = 0;
        curl_easy_getinfo(state->easy, CURLINFO_RESPONSE_CODE, &status);
        ok = status == 200;
    }
    return ok;
}
