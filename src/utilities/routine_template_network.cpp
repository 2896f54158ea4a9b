// The connection check: one HTTP HEAD request, polled once per frame.
#include "utilities/http_head_request.h"
#include "utilities/routine_template.h"

using engine::Behaviour;
using engine::Routine;

// Runs as a coroutine, so the wait is spread over frames instead of blocking one. The callback and
// server are taken by value because they must outlive the caller's own copies across each
// suspension. The callback hears false both when the request never started and when it ended
// without success.
Routine RoutineTemplate::CheckInternetConnection(std::function<void(bool)> callback, float timeout,
                                                 std::string server) {
    bool ok = false;
    {
        // The inner block destroys the request before the callback runs, so a callback that starts
        // another check never overlaps with this one.
        HttpHeadRequest request(server.empty() ? echoServer : server, timeout);
        if (request.Started()) {
            while (!request.Poll())
                co_await engine::NextFrame();
            ok = request.Succeeded();
        }
    }
    // Calling an empty std::function would throw, so a missing callback is skipped.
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
