// One HTTP HEAD request that runs beside the frame loop: sent when made, polled once per frame, given up
// after its timeout. The desktop sends it through libcurl, the browser build through the page's fetch.
#pragma once

#include <memory>
#include <string>

class HttpHeadRequest {
public:
    // `timeoutSeconds` <= 0: no limit of our own.
    HttpHeadRequest(const std::string& url, float timeoutSeconds);
    ~HttpHeadRequest();
    HttpHeadRequest(const HttpHeadRequest&) = delete;
    HttpHeadRequest& operator=(const HttpHeadRequest&) = delete;

    // False when the request could not even be sent; it then counts as failed.
    bool Started() const;
    // Lets the transfer progress without waiting; true once it has finished (or failed, or timed out).
    bool Poll();
    // Finished without a connection or protocol error, and answered 200.
    bool Succeeded();

private:
    struct State;
    std::unique_ptr<State> state;
};
