// The browser's HEAD request: the page's fetch, polled once per frame. Under the page's rules a server of
// another origin must allow the request (CORS); one that does not counts as no connection, as it would for
// the rest of the page.
#include <emscripten.h>

#include "utilities/http_head_request.h"

// clang-format off
EM_JS(int, tg_fetch_head_start, (const char* url, int timeoutMs), {
    var requests = Module.tgHeadRequests || (Module.tgHeadRequests = { next: 1, state: {} });
    var id = requests.next++;
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    requests.state[id] = 0;
    var timer = timeoutMs > 0 && controller ? setTimeout(function() { controller.abort(); }, timeoutMs) : 0;
    try {
        fetch(UTF8ToString(url), { method: 'HEAD', cache: 'no-store', signal: controller ? controller.signal : undefined })
            .then(function(response) { if (id in requests.state) requests.state[id] = response.status === 200 ? 1 : 2; })
            .catch(function() { if (id in requests.state) requests.state[id] = 2; })
            .finally(function() { if (timer) clearTimeout(timer); });
    } catch (e) {
        delete requests.state[id];
        return 0;
    }
    return id;
});

// 0 still running, 1 answered 200, 2 failed or answered otherwise.
EM_JS(int, tg_fetch_head_state, (int id), {
    var requests = Module.tgHeadRequests;
    return requests && id in requests.state ? requests.state[id] : 2;
});

EM_JS(void, tg_fetch_head_forget, (int id), {
    if (Module.tgHeadRequests) delete Module.tgHeadRequests.state[id];
});
// clang-format on

struct HttpHeadRequest::State {
    int id = 0;
};

HttpHeadRequest::HttpHeadRequest(const std::string& url, float timeoutSeconds)
    : state(std::make_unique<State>()) {
    const int timeoutMs = timeoutSeconds > 0 ? static_cast<int>(timeoutSeconds * 1000.0f + 0.5f) : 0;
    state->id = tg_fetch_head_start(url.c_str(), timeoutMs);
}

HttpHeadRequest::~HttpHeadRequest() {
    if (state->id != 0) tg_fetch_head_forget(state->id);
}

bool HttpHeadRequest::Started() const {
    return state->id != 0;
}

bool HttpHeadRequest::Poll() {
    return state->id == 0 || tg_fetch_head_state(state->id) != 0;
}

bool HttpHeadRequest::Succeeded() {
    return state->id != 0 && tg_fetch_head_state(state->id) == 1;
}
