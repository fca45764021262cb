// A small HTTP server on 127.0.0.1 for the telemetry tests. It takes one
// connection at a time, keeps each request's bytes exactly as they arrived and
// answers with the reply the test scripted (optionally held back until the
// test releases it). It stops by itself when destroyed.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/api.php"; }

    // The answer to the next request (raw bytes); hold keeps it back until
    // release(). Once the queue is empty every request gets the default.
    void queueReply(std::string raw, bool hold = false);
    void setDefaultReply(std::string raw);
    void release();

    std::vector<std::string> requests() const;
    // Waits (10 s at most) until n requests have arrived.
    bool waitForRequests(std::size_t n) const;

    // A reply with a Content-Length.
    static std::string reply(int status, const std::string& body);
    // A reply whose body is sent in chunks.
    static std::string chunkedReply(int status, const std::string& body);
    // A reply whose body ends with the connection.
    static std::string closingReply(int status, const std::string& body);

private:
    void serve();
    void handle(int fd);

    int listen_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<std::pair<std::string, bool>> replies_;
    std::string default_;
    std::vector<std::string> requests_;
    bool released_ = false;
    bool stop_ = false;
    std::thread thread_;
};
