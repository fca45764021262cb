/*
 * Plays a small HTTP server on a loopback port, so that client tests can choose the exact bytes of
 * each answer. One thread accepts connections and handles them one after another: it reads a
 * request, records it raw, and sends the next queued reply or the default one. The test's thread
 * shares the queue, the recorded requests and the flags with it under mutex_, and changed_
 * announces new requests, a release and the stop. A held reply keeps the serving thread busy, so
 * later connections wait until release() or the destructor.
 */
#include "loopback_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <stdexcept>

namespace {

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

// Waits up to ms for fd to be readable.
bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    // A hang-up or an error on the socket also counts as readable, and the recv that follows
    // reports it. A timeout gives 0 and a failed poll -1, both false here.
    return ::poll(&p, 1, ms) > 0;
}

std::size_t contentLength(const std::string& head) {
    std::string lower;
    for (char c : head) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    // Lowercasing keeps every position, so the offset found in lower also fits head. The 17 is the
    // length of the search text: two for the line break and 15 for "content-length:". strtoul
    // skips the space before the digits.
    return static_cast<std::size_t>(std::strtoul(head.c_str() + at + 17, nullptr, 10));
}

}  // namespace

LoopbackServer::LoopbackServer() : default_(reply(200, "1")) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listen_ < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so servers running side by side do not collide;
    // getsockname below tells which one it was.
    addr.sin_port = 0;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 8) != 0)
        throw std::runtime_error("bind or listen failed");
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because serve() uses the listening socket at once.
    thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so that a handler about to wait on a held reply cannot miss the
        // notification. The thread is joined before the listening socket is closed, as serve()
        // still polls it until then.
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
    ::close(listen_);
}

void LoopbackServer::queueReply(std::string raw, bool hold) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.emplace_back(std::move(raw), hold);
}

void LoopbackServer::setDefaultReply(std::string raw) {
    std::lock_guard<std::mutex> lock(mutex_);
    default_ = std::move(raw);
}

void LoopbackServer::release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Nothing here sets this back, so replies queued with hold after a release go out at once.
        released_ = true;
    }
    changed_.notify_all();
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

bool LoopbackServer::waitForRequests(std::size_t n) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Gives up after 10 seconds and returns false. A request counts once it is recorded, which
    // happens before its answer, so this also works while the reply is held.
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return requests_.size() >= n; });
}

std::string LoopbackServer::reply(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string LoopbackServer::chunkedReply(int status, const std::string& body) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) +
                      "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    // Cuts the body into pieces of three bytes, each preceded by its size in hex: "abcd" becomes
    // 3, "abc", 1, "d". The closing chunk of size 0 marks the end.
    for (std::size_t at = 0; at < body.size(); at += 3) {
        std::string piece = body.substr(at, 3);
        char size[16];
        std::snprintf(size, sizeof size, "%zx", piece.size());
        out += std::string(size) + "\r\n" + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// Sends no length, so the client finds the end of the body when handle() shuts down the sending
// side.
std::string LoopbackServer::closingReply(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\nConnection: close\r\n\r\n" + body;
}

void LoopbackServer::serve() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
        }
        // The short wait brings the loop back to the stop check about every 20 ms when nobody
        // connects.
        if (!readable(listen_, 20)) continue;
        int fd = ::accept(listen_, nullptr, nullptr);
        if (fd < 0) continue;
        handle(fd);
        ::close(fd);
    }
}

void LoopbackServer::handle(int fd) {
    // Read the head, then as many body bytes as it announces (bounded).
    std::string raw;
    char buf[4096];
    std::size_t headEnd = std::string::npos;
    auto started = std::chrono::steady_clock::now();
    while (raw.size() < (1u << 20) && std::chrono::steady_clock::now() - started < std::chrono::seconds(5)) {
        // headEnd is where the blank line's four bytes begin. With headEnd at 100 and a
        // Content-Length of 2, the request is complete at 106 bytes. The head is passed with its
        // last line break; without the header the length is 0 and the blank line ends the request.
        if (headEnd != std::string::npos && raw.size() >= headEnd + 4 + contentLength(raw.substr(0, headEnd + 2)))
            break;
        if (!readable(fd, 50)) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        raw.append(buf, static_cast<std::size_t>(n));
        // Searches everything received so far, so a blank line split between two reads is still
        // found.
        if (headEnd == std::string::npos) headEnd = raw.find("\r\n\r\n");
    }
    std::string answer;
    bool hold = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(raw);
        if (!replies_.empty()) {
            answer = std::move(replies_.front().first);
            hold = replies_.front().second;
            replies_.pop_front();
        } else {
            answer = default_;
        }
    }
    // Wakes waitForRequests() before any hold, so a test can act while its request is still
    // unanswered.
    changed_.notify_all();
    if (hold) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return released_ || stop_; });
        // Stopped without a release: the connection is closed with no answer sent.
        if (stop_ && !released_) return;
    }
    std::size_t sent = 0;
    while (sent < answer.size()) {
        // send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a client that
        // has gone into an error return instead of a SIGPIPE that would end the test process.
        ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    // Let the client read everything before the socket goes.
    while (readable(fd, 200) && ::recv(fd, buf, sizeof buf, 0) > 0) {
    }
}
