/*
 * Keeps a table of key states, moves it on once per step, and translates key codes to names and
 * back. pushEvent() only queues; update() turns queued events into state changes, so queries made
 * between two updates see the same picture unless reset() clears it. While enabled is false the
 * pressed and released queries answer no and the searches give -1, yet update() goes on tracking
 * the keys.
 */
#include "engine/keyboard.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <vector>

namespace engine {

namespace key {
namespace {
// Built on the first call, then shared by name() and fromName(), so both directions agree.
const std::map<int, std::string>& names() {
    static const std::map<int, std::string> table = [] {
        std::map<int, std::string> t = {
            {BACKSPACE, "BACKSPACE"}, {TAB, "TAB"}, {ENTER, "ENTER"}, {SHIFT, "SHIFT"}, {CONTROL, "CONTROL"},
            {ALT, "ALT"}, {PAUSE, "PAUSE"}, {CAPSLOCK, "CAPSLOCK"}, {ESCAPE, "ESCAPE"}, {SPACE, "SPACE"},
            {PAGEUP, "PAGEUP"}, {PAGEDOWN, "PAGEDOWN"}, {END, "END"}, {HOME, "HOME"}, {LEFT, "LEFT"},
            {UP, "UP"}, {RIGHT, "RIGHT"}, {DOWN, "DOWN"}, {INSERT, "INSERT"}, {DELETE, "DELETE"},
            {ZERO, "ZERO"}, {ONE, "ONE"}, {TWO, "TWO"}, {THREE, "THREE"}, {FOUR, "FOUR"}, {FIVE, "FIVE"},
            {SIX, "SIX"}, {SEVEN, "SEVEN"}, {EIGHT, "EIGHT"}, {NINE, "NINE"}, {WINDOWS, "WINDOWS"},
            {MENU, "MENU"}, {NUMPADZERO, "NUMPADZERO"}, {NUMPADONE, "NUMPADONE"}, {NUMPADTWO, "NUMPADTWO"},
            {NUMPADTHREE, "NUMPADTHREE"}, {NUMPADFOUR, "NUMPADFOUR"}, {NUMPADFIVE, "NUMPADFIVE"},
            {NUMPADSIX, "NUMPADSIX"}, {NUMPADSEVEN, "NUMPADSEVEN"}, {NUMPADEIGHT, "NUMPADEIGHT"},
            {NUMPADNINE, "NUMPADNINE"}, {NUMPADMULTIPLY, "NUMPADMULTIPLY"}, {NUMPADPLUS, "NUMPADPLUS"},
            {NUMPADMINUS, "NUMPADMINUS"}, {NUMPADPERIOD, "NUMPADPERIOD"}, {NUMPADSLASH, "NUMPADSLASH"},
            {NUMLOCK, "NUMLOCK"}, {SCROLL_LOCK, "SCROLL_LOCK"}, {SEMICOLON, "SEMICOLON"}, {PLUS, "PLUS"},
            {COMMA, "COMMA"}, {MINUS, "MINUS"}, {PERIOD, "PERIOD"}, {SLASH, "SLASH"},
            {GRAVEACCENT, "GRAVEACCENT"}, {LBRACKET, "LBRACKET"}, {BACKSLASH, "BACKSLASH"},
            {RBRACKET, "RBRACKET"}, {QUOTE, "QUOTE"}, {PRINTSCREEN, "PRINTSCREEN"}};
        // Letter codes equal the ASCII capitals, so 65 becomes "A" by a plain cast.
        for (int c = A; c <= Z; ++c) t[c] = std::string(1, static_cast<char>(c));
        for (int i = 0; i < 12; ++i) {
            // Four bytes just hold the longest name, "F12", with its terminator.
            char buf[4];
            std::snprintf(buf, sizeof buf, "F%d", i + 1);
            t[F1 + i] = buf;
        }
        return t;
    }();
    return table;
}
}  // namespace

std::string name(int code) {
    auto it = names().find(code);
    return it == names().end() ? std::to_string(code) : it->second;
}

// The table is keyed by code, so a name is found by walking it. Its names are capitals, hence the
// upper-casing: "numpadplus" gives 107, and "7" falls through to the digit rule and gives 55.
std::optional<int> fromName(const std::string& n) {
    std::string up = n;
    std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return std::toupper(c); });
    for (auto& [code, nm] : names())
        if (nm == up) return code;
    // Digits may be written as themselves in scripts.
    if (up.size() == 1 && up[0] >= '0' && up[0] <= '9') return ZERO + (up[0] - '0');
    return std::nullopt;
}
}  // namespace key

// The range check here is what lets update() index states_ by an event's code without checking
// again.
void Keyboard::pushEvent(int code, bool down) {
    if (code < 0 || code >= MAX_CODE) return;
    queue_.push_back({code, down});
}

// Old edges must settle before events apply; the other way round, a fresh JUST_PRESSED would
// become PRESSED before a query could see it.
void Keyboard::update() {
    for (auto& s : states_) {
        if (s == JUST_PRESSED)
            s = PRESSED;
        else if (s == JUST_RELEASED)
            s = RELEASED;
    }
    // Apply queued events; an edge on a key that already changed this step
    // waits for the next step, so every press and release is seen once.
    std::array<bool, MAX_CODE> changed{};
    std::deque<Event> later;
    while (!queue_.empty()) {
        Event e = queue_.front();
        queue_.pop_front();
        if (changed[static_cast<size_t>(e.code)]) {
            // Deferred events keep their order. Press, release, press of one key queued together
            // give JUST_PRESSED now, JUST_RELEASED at the next update and JUST_PRESSED at the one
            // after.
            later.push_back(e);
            continue;
        }
        KeyState& s = states_[static_cast<size_t>(e.code)];
        const bool isDown = s == PRESSED || s == JUST_PRESSED;
        if (e.down && !isDown) {
            s = JUST_PRESSED;
            changed[static_cast<size_t>(e.code)] = true;
        } else if (!e.down && isDown) {
            s = JUST_RELEASED;
            changed[static_cast<size_t>(e.code)] = true;
        }
        // A repeated press (OS key repeat) or a release of a key that is up changes nothing.
    }
    queue_ = std::move(later);
}

// Deferred events go too, so none surfaces in a later step. A release that arrives afterwards for
// a key held across the reset finds it up and is ignored.
void Keyboard::reset() {
    states_.fill(RELEASED);
    queue_.clear();
}

// Reads the raw state whatever enabled says, unlike checkStatus().
KeyState Keyboard::state(int code) const {
    if (code < 0 || code >= MAX_CODE) return RELEASED;
    return states_[static_cast<size_t>(code)];
}

// The steady states include their edges, the edges match only themselves. While disabled even
// RELEASED answers false, so a false here doesn't prove the opposite state.
bool Keyboard::checkStatus(int code, KeyState status) const {
    if (!enabled || code < 0 || code >= MAX_CODE) return false;
    const KeyState s = states_[static_cast<size_t>(code)];
    switch (status) {
        case PRESSED: return s == PRESSED || s == JUST_PRESSED;
        case RELEASED: return s == RELEASED || s == JUST_RELEASED;
        case JUST_PRESSED: return s == JUST_PRESSED;
        case JUST_RELEASED: return s == JUST_RELEASED;
    }
    return false;
}

bool Keyboard::anyPressed() const {
    // Both down states are above zero in KeyState, the two up states are not.
    return enabled && std::any_of(states_.begin(), states_.end(), [](KeyState s) { return s > 0; });
}

bool Keyboard::anyJustPressed() const { return firstJustPressed() >= 0; }

int Keyboard::firstJustReleased() const {
    if (!enabled) return -1;
    for (int c = 0; c < MAX_CODE; ++c)
        if (states_[static_cast<size_t>(c)] == JUST_RELEASED) return c;
    return -1;
}

// Scans upwards, so the lowest code wins when several keys go down in one step. Code 0 is a valid
// result, which is why anyJustPressed() tests for >= 0.
int Keyboard::firstJustPressed() const {
    if (!enabled) return -1;
    for (int c = 0; c < MAX_CODE; ++c)
        if (states_[static_cast<size_t>(c)] == JUST_PRESSED) return c;
    return -1;
}

}  // namespace engine
