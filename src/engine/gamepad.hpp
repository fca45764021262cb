// Gamepads: connected pads in slots, raw buttons with the four key states,
// axes with a dead zone, and the mapping between the game's input ids
// (A, B, START, DPAD_UP, ...) and the raw buttons a pad reports.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core.hpp"
#include "engine/keyboard.hpp"

namespace engine {

// Input ids: what bindings store and the binding screens name.
namespace pad {
constexpr int NONE = -1, A = 0, B = 1, X = 2, Y = 3, LEFT_SHOULDER = 4, RIGHT_SHOULDER = 5, BACK = 6, START = 7,
              LEFT_STICK_CLICK = 8, RIGHT_STICK_CLICK = 9, GUIDE = 10, DPAD_UP = 11, DPAD_DOWN = 12,
              DPAD_LEFT = 13, DPAD_RIGHT = 14;
constexpr int INPUT_COUNT = 15;
// "A", "START", "DPAD_UP", ...; NONE is "NONE"; any other id shows its number.
std::string name(int inputId);
// The input id of a name (case-insensitive); nothing when unknown.
std::optional<int> fromName(const std::string& name);

// Raw buttons: the numbering of the platform's standard controller layout.
namespace raw {
constexpr int A = 0, B = 1, X = 2, Y = 3, BACK = 4, GUIDE = 5, START = 6, LEFT_STICK = 7, RIGHT_STICK = 8,
              LEFT_SHOULDER = 9, RIGHT_SHOULDER = 10, DPAD_UP = 11, DPAD_DOWN = 12, DPAD_LEFT = 13,
              DPAD_RIGHT = 14;
constexpr int COUNT = 21;  // the layout's extra buttons (paddles, touchpad, ...) have no input id
}  // namespace raw

// Axes, values in [-1, 1]; negative y is up.
namespace axis {
constexpr int LEFT_X = 0, LEFT_Y = 1, RIGHT_X = 2, RIGHT_Y = 3, LEFT_TRIGGER = 4, RIGHT_TRIGGER = 5;
constexpr int COUNT = 6;
}  // namespace axis
}  // namespace pad

// A pad model's table between input ids and raw buttons. Every id outside
// the table (a damaged binding, -1) maps to -1.
class GamepadMapping {
public:
    int getRawID(int inputId) const;
    int getInputID(int rawId) const;
};

class Gamepad {
public:
    static constexpr double DEFAULT_DEAD_ZONE = 0.15;

    explicit Gamepad(int slot) : id(slot) {}

    // The slot in the pad list.
    const int id;
    double deadZone = DEFAULT_DEAD_ZONE;
    GamepadMapping mapping;

    // Exact: true only when the raw button exists and is in exactly that
    // state (a button that went down this step is JUST_PRESSED, not PRESSED).
    bool checkStatusRaw(int rawId, KeyState status) const;
    KeyState rawState(int rawId) const;
    // By input id, with the keyboard's meaning of PRESSED (just pressed too).
    bool checkStatus(int inputId, KeyState status) const;
    // The lowest raw button released this step, or -1.
    int firstJustReleasedRawID() const;
    int firstJustPressedRawID() const;

    // Any button down or any axis outside the dead zone this step.
    bool anyInput() const;
    bool anyButton() const;
    // The axis as the platform reports it.
    double axisRaw(int axis) const;
    // An axis with the dead zone applied: 0 inside it.
    double getAxisValue(int axis) const;
    double getAnalogXAxisValue() const { return getAxisValue(pad::axis::LEFT_X); }
    double getAnalogYAxisValue() const { return getAxisValue(pad::axis::LEFT_Y); }

    bool connected() const { return !destroyed_; }
    // A removed pad reads as destroyed, so weak references to it read as gone.
    bool destroyed() const { return destroyed_; }

    // Fed by the pad list.
    void pushButton(int rawId, bool down);
    void setAxis(int axis, double value);
    void update();
    void reset();
    void disconnect() { destroyed_ = true; }

private:
    struct Event {
        int raw;
        bool down;
    };
    std::array<KeyState, pad::raw::COUNT> states_{};
    std::array<double, pad::axis::COUNT> axes_{};
    std::deque<Event> queue_;
    bool destroyed_ = false;
};

// The connected pads. A pad takes the first empty slot; a removed pad
// leaves its slot empty, so the other pads keep their slots.
class Gamepads {
public:
    // Events from the platform; device is the platform's key for the pad.
    void deviceAdded(int device);
    void deviceRemoved(int device);
    void button(int device, int rawId, bool down);
    void axis(int device, int axis, double value);

    // The input phase of a step.
    void update();
    // Every button released and no pending edge (axes keep their values).
    void reset();

    // The pad in a slot, or nullptr.
    std::shared_ptr<Gamepad> get(int slot) const;
    // Number of slots (occupied or empty).
    int numSlots() const { return static_cast<int>(slots_.size()); }
    int numActiveGamepads() const;
    // Connected pads with any input this step, in slot order.
    std::vector<std::shared_ptr<Gamepad>> getActiveGamepads() const;
    std::shared_ptr<Gamepad> getFirstActiveGamepad() const;

private:
    std::shared_ptr<Gamepad> byDevice(int device) const;
    std::vector<std::shared_ptr<Gamepad>> slots_;
    std::map<int, int> deviceSlot_;
};

}  // namespace engine
