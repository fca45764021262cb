// The keyboard by the legacy key codes that bindings store (letters 65-90,
// digits 48-57, arrows 37-40, ...), with the four states of a key.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>

namespace engine {

namespace key {
constexpr int NONE = -1;
constexpr int BACKSPACE = 8, TAB = 9, ENTER = 13, SHIFT = 16, CONTROL = 17, ALT = 18, PAUSE = 19, CAPSLOCK = 20,
              ESCAPE = 27, SPACE = 32, PAGEUP = 33, PAGEDOWN = 34, END = 35, HOME = 36, LEFT = 37, UP = 38,
              RIGHT = 39, DOWN = 40, INSERT = 45, DELETE = 46, ZERO = 48, ONE = 49, TWO = 50, THREE = 51, FOUR = 52,
              FIVE = 53, SIX = 54, SEVEN = 55, EIGHT = 56, NINE = 57, A = 65, B = 66, C = 67, D = 68, E = 69, F = 70,
              G = 71, H = 72, I = 73, J = 74, K = 75, L = 76, M = 77, N = 78, O = 79, P = 80, Q = 81, R = 82,
              S = 83, T = 84, U = 85, V = 86, W = 87, X = 88, Y = 89, Z = 90, WINDOWS = 91, MENU = 93,
              NUMPADZERO = 96, NUMPADONE = 97, NUMPADTWO = 98, NUMPADTHREE = 99, NUMPADFOUR = 100,
              NUMPADFIVE = 101, NUMPADSIX = 102, NUMPADSEVEN = 103, NUMPADEIGHT = 104, NUMPADNINE = 105,
              NUMPADMULTIPLY = 106, NUMPADPLUS = 107, NUMPADMINUS = 109, NUMPADPERIOD = 110, NUMPADSLASH = 111,
              F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119, F9 = 120,
              F10 = 121, F11 = 122, F12 = 123, NUMLOCK = 144, SCROLL_LOCK = 145, SEMICOLON = 186, PLUS = 187,
              COMMA = 188, MINUS = 189, PERIOD = 190, SLASH = 191, GRAVEACCENT = 192, LBRACKET = 219,
              BACKSLASH = 220, RBRACKET = 221, QUOTE = 222, PRINTSCREEN = 301;
// The name the binding screens show ("X", "NUMPADPLUS", "UP", ...); an
// unknown code shows its number.
std::string name(int code);
// The code of a name (case-insensitive); nothing when unknown.
std::optional<int> fromName(const std::string& name);
}  // namespace key

// Key states.
enum KeyState { JUST_RELEASED = -1, RELEASED = 0, PRESSED = 1, JUST_PRESSED = 2 };

class Keyboard {
public:
    static constexpr int MAX_CODE = 512;

    // Queued by the platform between steps; applied by update().
    void pushEvent(int code, bool down);
    // The input phase of a step: just states become steady, then queued
    // events apply. A press and a release that arrive between two steps
    // still give one just-pressed step, then a just-released step.
    void update();
    // Every key released, no pending edge (opening a sub-state does this).
    void reset();

    KeyState state(int code) const;
    // PRESSED is true for JUST_PRESSED too; an unknown code is never pressed.
    bool checkStatus(int code, KeyState status) const;
    bool pressed(int code) const { return checkStatus(code, PRESSED); }
    bool justPressed(int code) const { return checkStatus(code, JUST_PRESSED); }
    bool justReleased(int code) const { return checkStatus(code, JUST_RELEASED); }
    bool anyPressed() const;
    bool anyJustPressed() const;
    // The lowest code released this step, or -1.
    int firstJustReleased() const;
    int firstJustPressed() const;

    bool enabled = true;

private:
    struct Event {
        int code;
        bool down;
    };
    std::array<KeyState, MAX_CODE> states_{};
    std::deque<Event> queue_;
};

}  // namespace engine
