// The connection check against a small HTTP server on 127.0.0.1 that each test starts in a thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/object/scene_object.h"
#include "support/engine_fixture.h"
#include "utilities/routine_template.h"

namespace {

// Answers every request with a fixed status line, or holds the connection without answering.
class TinyHttpServer {
public:
    explicit TinyHttpServer(std::optional<int> status) : status(status) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, which getsockname reads back below, so tests
        // never compete for a fixed number.
        addr.sin_port = 0;
        bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        // Listening starts before the constructor returns, so a client may connect at once and
        // wait in the queue until the worker accepts it.
        listen(listener, 8);
        worker = std::thread([this] { Serve(); });
    }
    ~TinyHttpServer() {
        // The order matters: the worker leaves its loops only once stop is set, and the listener
        // is closed after the join so the worker never polls a closed descriptor.
        stop = true;
        worker.join();
        close(listener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    int requests() const { return served; }

private:
    void Serve() {
        while (!stop) {
            pollfd p{listener, POLLIN, 0};
            // Waiting at most 20 ms at a time lets the loop notice stop even when no client
            // connects.
            if (poll(&p, 1, 20) <= 0) continue;
            const int client = accept(listener, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[1024];
            // TCP may deliver the header in pieces, so reading goes on to the blank line that ends
            // it. A client that hangs up early ends the loop too.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            // Only HEAD requests count. The count rises before the reply goes out, so a test that
            // has its answer already sees the request.
            if (request.rfind("HEAD ", 0) == 0) ++served;
            if (status) {
                const std::string reply = "HTTP/1.1 " + std::to_string(*status) +
                                          " Whatever\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                // MSG_NOSIGNAL turns a write to a client that has gone into an error return
                // instead of a signal that would end the test program.
                send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            } else {
                // Without a status the connection stays open and silent until the server is
                // destroyed, so the client has to give up by itself.
                while (!stop)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            close(client);
        }
    }

    std::optional<int> status;
    int listener = -1;
    int port = 0;
    // Shared between the test thread and the worker, hence atomic, as is the counter below. The
    // status needs no such care because it is set before the thread starts and not changed
    // afterwards.
    std::atomic<bool> stop{false};
    std::atomic<int> served{0};
    std::thread worker;
};

// A port that was free a moment ago and has nobody listening now.
int ClosedPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

// Adds nothing to Behaviour; it only gives the check a component to run on.
class Host : public engine::Behaviour {};

class ConnectionCheckTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A proxy from the environment must not carry loop-back requests elsewhere.
        setenv("no_proxy", "127.0.0.1", 1);
        host = engine::SceneObject::Create("host")->AddComponent<Host>();
    }
    // Runs frames until the check calls back. The network is real, so this is the one place where frames
    // are spaced out in wall-clock time; the deadline only guards against a hang.
    std::optional<bool> Check(const std::string& url, float timeout) {
        // Stays empty until the callback runs, so a check that never answers differs from one that
        // answers false.
        std::optional<bool> result;
        RoutineTemplate::CheckInternetConnection(
            host, [&](bool ok) { result = ok; }, timeout, url);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!result && std::chrono::steady_clock::now() < deadline) {
            Frame();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return result;
    }
    Host* host = nullptr;
    int frames = 0;
};

TEST_F(ConnectionCheckTest, TrueOnlyWhenTheServerAnswersTheHeadRequestWith200) {
    struct Case {
        std::optional<int> status;
        bool expected;
    };
    // 204 is also a success code, yet it must give false: only exactly 200 counts as connected.
    for (const Case c : {Case{200, true}, Case{404, false}, Case{500, false}, Case{204, false}}) {
        TinyHttpServer server(c.status);
        EXPECT_EQ(Check(server.Url(), 5), std::optional<bool>(c.expected)) << "status " << *c.status;
        EXPECT_EQ(server.requests(), 1);
    }
}

TEST_F(ConnectionCheckTest, AClosedPortIsNoConnection) {
    EXPECT_EQ(Check("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", 5), std::optional<bool>(false));
}

TEST_F(ConnectionCheckTest, ASilentServerTimesOutAsNoConnectionWithoutHoldingUpAnyFrame) {
    TinyHttpServer server(std::nullopt);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(Check(server.Url(), 0.3f), std::optional<bool>(false));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    // The lower bound shows that the answer came from the 0.3 s timeout and not from an early
    // failure, with some slack for timing. With 2 ms between frames, about 150 fit into that time
    // at most, so 20 is a modest demand.
    EXPECT_GE(waited, 0.25);
    // Many short frames went by while the request was open: the frame never waited for the network.
    EXPECT_GT(frames, 20);
}

TEST_F(ConnectionCheckTest, StoppingTheCheckReleasesTheRequestAndNeverCallsBack) {
    TinyHttpServer server(std::nullopt);
    bool called = false;
    RoutineItem item = RoutineTemplate::CheckInternetConnection(
        host, [&](bool) { called = true; }, 5, server.Url());
    // These frames let the check get under way before it is stopped. The three after the stop give
    // a late callback the chance to show itself.
    Frames(3);
    item.Stop();
    Frames(3);
    EXPECT_FALSE(called);
    EXPECT_FALSE(item.Handle().IsRunning());
}

TEST_F(ConnectionCheckTest, TheEchoServerIsASettingUsedWhenNoneIsGiven) {
    TinyHttpServer server(200);
    // The setting is static and outlives this test, so it is put back afterwards. EXPECT_EQ does
    // not leave the test on failure, so the restoring line is still reached.
    const std::string saved = RoutineTemplate::echoServer;
    RoutineTemplate::echoServer = server.Url();
    EXPECT_EQ(Check("", 5), std::optional<bool>(true));
    RoutineTemplate::echoServer = saved;
    EXPECT_EQ(server.requests(), 1);
}

}  // namespace
