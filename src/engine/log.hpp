// Diagnostics: the debug trace (one line on stderr) and the structured event
// log that the simulator writes as JSON lines and tests assert on.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace engine {

// One line of diagnostics on stderr (from any thread; also while a
// QuietStderr holds the rest of the process's stderr).
void trace(std::string_view text);

// Sends what the process writes to stderr to /dev/null while it lives (the
// sound libraries write a screenful of their own while they look for a
// device), all but the lines of trace(), which still reach the real stderr.
// So a device may be opened on a thread of its own without swallowing what
// the game says meanwhile.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// A field of a logged event.
using EventValue = std::variant<std::int64_t, double, bool, std::string>;
struct EventField {
    std::string_view name;
    EventValue value;
    EventField(std::string_view n, int v) : name(n), value(std::int64_t(v)) {}
    EventField(std::string_view n, std::int64_t v) : name(n), value(v) {}
    EventField(std::string_view n, double v) : name(n), value(v) {}
    EventField(std::string_view n, bool v) : name(n), value(v) {}
    EventField(std::string_view n, std::string v) : name(n), value(std::move(v)) {}
    EventField(std::string_view n, const char* v) : name(n), value(std::string(v)) {}
    EventField(std::string_view n, std::string_view v) : name(n), value(std::string(v)) {}
};

// What happens in the game, for the simulator's --trace. Does nothing unless
// a sink is installed, so the game pays nothing for it when it runs normally.
class EventLog {
public:
    using Sink = std::function<void(const std::string& jsonLine)>;
    static void setSink(Sink sink);
    static bool enabled();
    // Writes {"step":N,"type":type,...fields} through the sink.
    static void emit(std::string_view type, std::initializer_list<EventField> fields = {});
    static void setStep(std::uint64_t step);
};

// Appends a JSON string literal (quoted and escaped) to out.
void appendJsonString(std::string& out, std::string_view s);

}  // namespace engine
