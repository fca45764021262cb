/*
 * Writes plain trace lines to stderr and builds JSON lines for an installed sink. QuietStderr and
 * trace() share g_realStderr under one lock: while stderr is diverted, trace() writes straight to
 * the saved descriptor instead of through stdio. EventLog is separate from that and hands each
 * finished line to its sink.
 */
#include "engine/log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
EventLog::Sink g_sink;
std::uint64_t g_step = 0;
// The real stderr while a QuietStderr holds descriptor 2 (-1: none), and the
// lock that keeps a trace line from meeting the switch half-way.
std::mutex g_stderrLock;
int g_realStderr = -1;
}  // namespace

QuietStderr::QuietStderr() {
    std::lock_guard<std::mutex> hold(g_stderrLock);
    // Text buffered before the switch is flushed first, so it still reaches the real stderr.
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0 && g_realStderr < 0) {
        ::dup2(null, STDERR_FILENO);
        // Borrowed from this object, which closes it in its destructor. A second QuietStderr made
        // meanwhile keeps saved_ at -1, so its end restores nothing.
        g_realStderr = saved_;
    } else if (saved_ >= 0) {
        // Already quiet (or nothing to be quiet with): leave it as it is.
        ::close(saved_);
        saved_ = -1;
    }
    if (null >= 0) ::close(null);
}

QuietStderr::~QuietStderr() {
    std::lock_guard<std::mutex> hold(g_stderrLock);
    // Flushed before descriptor 2 is put back, so what stdio gathered during the quiet time goes
    // where the rest of it went.
    std::fflush(stderr);
    if (saved_ >= 0) {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        g_realStderr = -1;
    }
}

void trace(std::string_view text) {
    std::lock_guard<std::mutex> hold(g_stderrLock);
    if (g_realStderr >= 0) {
        std::string line(text);
        line.push_back('\n');
        // write() may take only part of the line, so the loop goes on from what is done; on an
        // error the remainder is dropped.
        for (size_t done = 0; done < line.size();) {
            const ssize_t n = ::write(g_realStderr, line.data() + done, line.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void appendJsonString(std::string& out, std::string_view s) {
    out.push_back('"');
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
    }
    out.push_back('"');
}

void EventLog::setSink(Sink sink) { g_sink = std::move(sink); }
bool EventLog::enabled() { return static_cast<bool>(g_sink); }
void EventLog::setStep(std::uint64_t step) { g_step = step; }

// At step 3, type "hit" with a field hp of 5 gives {"step":3,"type":"hit","hp":5}. Fields keep the
// caller's order, and the sink gets the line without a newline.
void EventLog::emit(std::string_view type, std::initializer_list<EventField> fields) {
    if (!g_sink) return;
    std::string line = "{\"step\":" + std::to_string(g_step) + ",\"type\":";
    appendJsonString(line, type);
    for (const auto& f : fields) {
        line.push_back(',');
        appendJsonString(line, f.name);
        line.push_back(':');
        if (auto i = std::get_if<std::int64_t>(&f.value)) {
            line += std::to_string(*i);
        } else if (auto d = std::get_if<double>(&f.value)) {
            // JSON has no infinity or NaN, so these become null. Seventeen significant digits are
            // enough to read the same double back.
            if (std::isfinite(*d)) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.17g", *d);
                line += buf;
            } else {
                line += "null";
            }
        } else if (auto b = std::get_if<bool>(&f.value)) {
            line += *b ? "true" : "false";
        } else {
            appendJsonString(line, std::get<std::string>(f.value));
        }
    }
    line.push_back('}');
    g_sink(line);
}

}  // namespace engine
