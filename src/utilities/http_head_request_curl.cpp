// The desktop's HEAD request: libcurl's multi interface, so polling never blocks the frame. libcurl (and the
// TLS, IDN and compression libraries behind it) is opened at the first request rather than linked: most runs
// never check the connection and should not pay for mapping a dozen libraries at start-up.
#include <curl/curl.h>
#include <dlfcn.h>

#include "utilities/http_head_request.h"

namespace {

// The few entry points the request uses, looked up once. Null `easyInit` means libcurl is missing, and every
// request then counts as failed (the same as having no connection).
struct CurlApi {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAdd = nullptr;
    decltype(&curl_multi_remove_handle) multiRemove = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
};

template <typename F>
bool Find(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

CurlApi Open() {
    CurlApi api;
    // Kept open for the rest of the run: handles may live until exit.
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) lib = dlopen("libcurl-gnutls.so.4", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return api;
    CurlApi found;
    const bool all =
        Find(lib, "curl_global_init", found.globalInit) && Find(lib, "curl_easy_init", found.easyInit) &&
        Find(lib, "curl_easy_setopt", found.easySetopt) &&
        Find(lib, "curl_easy_getinfo", found.easyGetinfo) &&
        Find(lib, "curl_easy_cleanup", found.easyCleanup) && Find(lib, "curl_multi_init", found.multiInit) &&
        Find(lib, "curl_multi_add_handle", found.multiAdd) &&
        Find(lib, "curl_multi_remove_handle", found.multiRemove) &&
        Find(lib, "curl_multi_perform", found.multiPerform) &&
        Find(lib, "curl_multi_info_read", found.multiInfoRead) &&
        Find(lib, "curl_multi_cleanup", found.multiCleanup);
    if (!all || found.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return api;
    return found;
}

const CurlApi& Curl() {
    static const CurlApi api = Open();
    return api;
}

}  // namespace

struct HttpHeadRequest::State {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool added = false;
};

HttpHeadRequest::HttpHeadRequest(const std::string& url, float timeoutSeconds)
    : state(std::make_unique<State>()) {
    const CurlApi& curl = Curl();
    if (curl.easyInit == nullptr) return;
    state->multi = curl.multiInit();
    state->easy = curl.easyInit();
    if (state->multi == nullptr || state->easy == nullptr) return;
    curl.easySetopt(state->easy, CURLOPT_URL, url.c_str());
    curl.easySetopt(state->easy, CURLOPT_NOBODY, 1L);
    curl.easySetopt(state->easy, CURLOPT_NOSIGNAL, 1L);
    if (timeoutSeconds > 0) {
        curl.easySetopt(state->easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000.0f + 0.5f));
    }
    state->added = curl.multiAdd(state->multi, state->easy) == CURLM_OK;
}

HttpHeadRequest::~HttpHeadRequest() {
    const CurlApi& curl = Curl();
    if (state->added) curl.multiRemove(state->multi, state->easy);
    if (state->easy != nullptr) curl.easyCleanup(state->easy);
    if (state->multi != nullptr) curl.multiCleanup(state->multi);
}

bool HttpHeadRequest::Started() const {
    return state->added;
}

bool HttpHeadRequest::Poll() {
    if (!state->added) return true;
    int running = 0;
    if (Curl().multiPerform(state->multi, &running) != CURLM_OK) return true;
    return running == 0;
}

bool HttpHeadRequest::Succeeded() {
    if (!state->added) return false;
    const CurlApi& curl = Curl();
    int queued = 0;
    bool ok = false;
    while (CURLMsg* msg = curl.multiInfoRead(state->multi, &queued)) {
        if (msg->msg != CURLMSG_DONE || msg->easy_handle != state->easy || msg->data.result != CURLE_OK)
            continue;
        long status = 0;
        curl.easyGetinfo(state->easy, CURLINFO_RESPONSE_CODE, &status);
        ok = status == 200;
    }
    return ok;
}
