// The engine's HTTP client against a server on 127.0.0.1: how replies of
// every shape come back, the reply cap, the deadline, the bounded wait when
// it shuts down, and that handlers run only on the main thread's turn.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/http.hpp"
#include "engine/main_thread.hpp"
#include "loopback_server.hpp"

using engine::HttpClient;
using engine::HttpPost;
using engine::HttpReply;

namespace {

HttpPost postTo(const std::string& url, double deadline = 10) {
    HttpPost p;
    p.url = url;
    p.body = "{}";
    p.deadline = deadline;
    return p;
}

// A port on 127.0.0.1 where nothing listens (a server that just went away).
std::string closedUrl() {
    std::string url;
    {
        LoopbackServer gone;
        url = gone.url();
    }
    return url;
}

}  // namespace

TEST(HttpClient, RepliesOfEveryShape) {
    struct Case {
        const char* name;
        std::string raw;
        bool ok;
        int status;
        std::string body;
        std::string error;
    };
    const std::string big(5000, 'x');
    const Case cases[] = {
        {"200 with a length", LoopbackServer::reply(200, "abc"), true, 200, "abc", ""},
        {"chunked", LoopbackServer::chunkedReply(200, "chunked body"), true, 200, "chunked body", ""},
        {"to the end of the connection", LoopbackServer::closingReply(200, "until close"), true, 200, "until close", ""},
        {"a redirect's body, not followed",
         "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/elsewhere\r\nContent-Length: 4\r\n\r\nmove", true, 302,
         "move", ""},
        {"404", LoopbackServer::reply(404, "nope"), false, 404, "", "Http Error #404"},
        {"500", LoopbackServer::reply(500, "boom"), false, 500, "", "Http Error #500"},
        {"over the cap: cut at 4 KiB", LoopbackServer::reply(200, big), true, 200, big.substr(0, 4096), ""},
        {"binary", LoopbackServer::reply(200, std::string("\0\x01\xff", 3)), true, 200, std::string("\0\x01\xff", 3), ""},
    };
    LoopbackServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.queueReply(c.raw);
        HttpReply r = HttpClient::perform(postTo(server.url()));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(HttpClient, FailuresWithoutAReply) {
    HttpReply refused = HttpClient::perform(postTo(closedUrl()));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());

    // Only http and https: a setting can never make the client read a file.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "not a url"}) {
        SCOPED_TRACE(url);
        HttpReply r = HttpClient::perform(postTo(url));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.body.empty());
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(HttpClient, ASlowServerRunsIntoTheDeadline) {
    LoopbackServer server;
    server.queueReply(LoopbackServer::reply(200, "late"), /*hold=*/true);
    HttpReply r = HttpClient::perform(postTo(server.url(), /*deadline=*/0.5));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
    server.release();
}

TEST(HttpClient, HandlersRunOnlyWhenTheMainThreadTakesThem) {
    LoopbackServer server;
    server.queueReply(LoopbackServer::reply(200, "first"));
    server.queueReply(LoopbackServer::reply(500, ""));
    engine::MainThread::clear();
    HttpClient client;
    std::vector<HttpReply> got;
    client.post(postTo(server.url()), [&](const HttpReply& r) { got.push_back(r); });
    client.post(postTo(server.url()), [&](const HttpReply& r) { got.push_back(r); });
    ASSERT_TRUE(server.waitForRequests(2));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!client.idle() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(got.empty());  // finished, but not handled until the main thread's turn
    engine::MainThread::runPending();
    ASSERT_EQ(got.size(), 2u);  // in the order posted
    EXPECT_EQ(got[0].body, "first");
    EXPECT_EQ(got[1].error, "Http Error #500");
}

TEST(HttpClient, ShutdownStillSendsWhatWasJustPosted) {
    // The game posts on its last step and exits at once: the request must
    // still go out, even when the worker had not picked it up yet.
    LoopbackServer server;
    for (int i = 0; i < 5; ++i) {
        HttpClient client;
        bool handled = false;
        client.post(postTo(server.url()), [&](const HttpReply&) { handled = true; });
        client.shutdown();
        EXPECT_EQ(server.requests().size(), static_cast<std::size_t>(i + 1));
        engine::MainThread::runPending();
        EXPECT_FALSE(handled);  // after shutdown nobody is left to handle it
    }
    // Given no time at all, nothing is waited for.
    HttpClient client;
    client.post(postTo(server.url()), nullptr);
    client.shutdown(0);
    EXPECT_TRUE(client.idle());
}

TEST(HttpClient, ShutdownWaitsNoLongerThanTheDeadlineAndDropsTheReply) {
    LoopbackServer server;
    server.queueReply(LoopbackServer::reply(200, "never seen"), /*hold=*/true);
    engine::MainThread::clear();
    HttpClient client;
    bool handled = false;
    client.post(postTo(server.url(), /*deadline=*/1), [&](const HttpReply&) { handled = true; });
    ASSERT_TRUE(server.waitForRequests(1));
    auto t0 = std::chrono::steady_clock::now();
    client.shutdown();
    // A hang here would be the fault; the bound only tells it apart from a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(8));
    engine::MainThread::runPending();
    EXPECT_FALSE(handled);
    EXPECT_TRUE(client.idle());

    // Usable again afterwards.
    server.release();
    std::optional<HttpReply> again;
    server.queueReply(LoopbackServer::reply(200, "again"));
    client.post(postTo(server.url()), [&](const HttpReply& r) { again = r; });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!again && std::chrono::steady_clock::now() < until) {
        engine::MainThread::runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->body, "again");
}
