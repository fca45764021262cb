// HTTP POST on a worker thread of its own (libcurl underneath). Requests run
// one after the other; each one's handler runs on the main thread through
// MainThread, so the game never waits on the network.
//
// The request on the wire is exactly: the request line (HTTP/1.1), Host,
// Content-Length, Connection: close, an empty line, the body. No other header
// is sent (no Accept, Content-Type, Expect or User-Agent), no proxy is used
// and redirects are not followed. Only http and https URLs are accepted.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

struct HttpPost {
    std::string url;
    std::string body;
    double connectTimeout = 10;   // seconds to establish the connection
    double deadline = 15;         // seconds for the whole exchange
    std::size_t maxReply = 4096;  // reply body bytes kept; reading stops there
};

struct HttpReply {
    // A status from 200 to 399 arrived with its body.
    bool ok = false;
    // The reply's status; 0 when none arrived.
    int status = 0;
    // At most maxReply bytes of the reply body (a longer one is cut there).
    std::string body;
    // When not ok: "Http Error #" and the status, or why the exchange failed.
    std::string error;
};

class HttpClient {
public:
    using Handler = std::function<void(const HttpReply&)>;

    HttpClient();
    // shutdown() with no limit beyond the request's own deadline.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a POST; done runs on the main thread once it has finished or failed.
    void post(HttpPost request, Handler done);
    // Nothing queued and nothing in flight.
    bool idle() const;
    // Lets the requests already posted finish, each no longer than its
    // deadline and all together no longer than maxWait seconds, then abandons
    // what is left (a request on the wire within a few hundredths of a
    // second). Their handlers are not run. The client can be used again
    // afterwards.
    void shutdown(double maxWait = std::numeric_limits<double>::infinity());

    // Does one exchange on the calling thread (the worker's body; tests use it
    // too). cancel, when not null, aborts the exchange within a few
    // hundredths of a second of becoming true, whatever the network does.
    static HttpReply perform(const HttpPost& request, const std::atomic<bool>* cancel = nullptr);

private:
    struct Job {
        HttpPost request;
        Handler done;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<Job> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::chrono::steady_clock::time_point busyUntil_;  // the deadline of the request in flight
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

}  // namespace engine
