/*
 * Turns queued button edges into per-step button states, and routes device events to pads held in
 * numbered slots. Button events wait in a pad's queue until update() applies them, while axis
 * values take effect at once. Gamepads looks up the pad through its device-to-slot map and drops
 * events from devices it does not know. Queries by input id pass through the mapping to a raw
 * button first.
 */
#include "engine/gamepad.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace pad {
namespace {
// Indexed by input id like RAW_OF below, so both tables must keep the same order.
const std::array<const char*, INPUT_COUNT> NAMES = {
    "A",     "B",     "X",          "Y",           "LEFT_SHOULDER", "RIGHT_SHOULDER",
    "BACK",  "START", "LEFT_STICK_CLICK", "RIGHT_STICK_CLICK", "GUIDE", "DPAD_UP",
    "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT"};
// Raw button of each input id, in input id order.
const std::array<int, INPUT_COUNT> RAW_OF = {
    raw::A,    raw::B,     raw::X,          raw::Y,           raw::LEFT_SHOULDER, raw::RIGHT_SHOULDER,
    raw::BACK, raw::START, raw::LEFT_STICK, raw::RIGHT_STICK, raw::GUIDE,         raw::DPAD_UP,
    raw::DPAD_DOWN, raw::DPAD_LEFT, raw::DPAD_RIGHT};
}  // namespace

std::string name(int inputId) {
    if (inputId == NONE) return "NONE";
    if (inputId < 0 || inputId >= INPUT_COUNT) return std::to_string(inputId);
    return NAMES[static_cast<size_t>(inputId)];
}

// Case is ignored: "dpad_up" gives id 11, as "DPAD_UP" does. An unknown name gives nullopt, which
// keeps it apart from the valid answer NONE.
std::optional<int> fromName(const std::string& n) {
    std::string up = n;
    std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return std::toupper(c); });
    for (int i = 0; i < INPUT_COUNT; ++i)
        if (up == NAMES[static_cast<size_t>(i)]) return i;
    if (up == "NONE") return NONE;
    return std::nullopt;
}
}  // namespace pad

int GamepadMapping::getRawID(int inputId) const {
    if (inputId < 0 || inputId >= pad::INPUT_COUNT) return -1;
    return pad::RAW_OF[static_cast<size_t>(inputId)];
}

int GamepadMapping::getInputID(int rawId) const {
    for (int i = 0; i < pad::INPUT_COUNT; ++i)
        if (pad::RAW_OF[static_cast<size_t>(i)] == rawId) return i;
    return -1;
}

namespace {
bool validRaw(int rawId) { return rawId >= 0 && rawId < pad::raw::COUNT; }
bool validAxis(int a) { return a >= 0 && a < pad::axis::COUNT; }
}  // namespace

KeyState Gamepad::rawState(int rawId) const {
    return validRaw(rawId) ? states_[static_cast<size_t>(rawId)] : RELEASED;
}

// Compares exactly, unlike checkStatus: a button in its first step down is JUST_PRESSED here, not
// PRESSED.
bool Gamepad::checkStatusRaw(int rawId, KeyState status) const {
    return validRaw(rawId) && states_[static_cast<size_t>(rawId)] == status;
}

// PRESSED and RELEASED also cover their JUST_ states, so a fresh press answers true to both
// PRESSED and JUST_PRESSED. An id without a raw button is false for every status, even RELEASED.
bool Gamepad::checkStatus(int inputId, KeyState status) const {
    const int r = mapping.getRawID(inputId);
    if (!validRaw(r)) return false;
    const KeyState s = states_[static_cast<size_t>(r)];
    switch (status) {
        case PRESSED: return s == PRESSED || s == JUST_PRESSED;
        case RELEASED: return s == RELEASED || s == JUST_RELEASED;
        default: return s == status;
    }
}

int Gamepad::firstJustReleasedRawID() const {
    for (int r = 0; r < pad::raw::COUNT; ++r)
        if (states_[static_cast<size_t>(r)] == JUST_RELEASED) return r;
    return -1;
}

int Gamepad::firstJustPressedRawID() const {
    for (int r = 0; r < pad::raw::COUNT; ++r)
        if (states_[static_cast<size_t>(r)] == JUST_PRESSED) return r;
    return -1;
}

bool Gamepad::anyButton() const {
    return std::any_of(states_.begin(), states_.end(), [](KeyState s) { return s == PRESSED || s == JUST_PRESSED; });
}

bool Gamepad::anyInput() const {
    if (anyButton()) return true;
    // A stick at rest rarely reads exactly 0; noise inside the dead zone is no input.
    for (int a = 0; a < pad::axis::COUNT; ++a)
        if (getAxisValue(a) != 0) return true;
    return false;
}

double Gamepad::axisRaw(int a) const { return validAxis(a) ? axes_[static_cast<size_t>(a)] : 0.0; }

double Gamepad::getAxisValue(int a) const {
    const double v = axisRaw(a);
    return std::fabs(v) < deadZone ? 0.0 : v;
}

// Bad ids are dropped here because update() indexes states_ by the queued id without a check.
void Gamepad::pushButton(int rawId, bool down) {
    if (!validRaw(rawId)) return;
    queue_.push_back({rawId, down});
}

void Gamepad::setAxis(int a, double value) {
    if (!validAxis(a)) return;
    // clamp would let NaN through, and an infinity becomes 0 rather than full deflection.
    if (!std::isfinite(value)) value = 0;
    axes_[static_cast<size_t>(a)] = std::clamp(value, -1.0, 1.0);
}

void Gamepad::update() {
    // Ageing must come before the queue is read, or an edge applied below would lose its JUST_
    // state in the same call.
    for (auto& s : states_) {
        if (s == JUST_PRESSED)
            s = PRESSED;
        else if (s == JUST_RELEASED)
            s = RELEASED;
    }
    // One edge per button per step; a later edge of the same button waits,
    // so a quick press and release still give two steps.
    std::array<bool, pad::raw::COUNT> changed{};
    // Down, up, down queued on a released button give JUST_PRESSED, JUST_RELEASED and JUST_PRESSED
    // over three updates.
    std::deque<Event> later;
    while (!queue_.empty()) {
        Event e = queue_.front();
        queue_.pop_front();
        const auto i = static_cast<size_t>(e.raw);
        if (changed[i]) {
            later.push_back(e);
            continue;
        }
        KeyState& s = states_[i];
        const bool isDown = s == PRESSED || s == JUST_PRESSED;
        // An event that repeats the current state is dropped without marking the button, so a real
        // edge behind it can still count in this step.
        if (e.down && !isDown) {
            s = JUST_PRESSED;
            changed[i] = true;
        } else if (!e.down && isDown) {
            s = JUST_RELEASED;
            changed[i] = true;
        }
    }
    queue_ = std::move(later);
}

// Axis values are kept. A button held through the reset reads released until a new down event, and
// its late up event changes nothing.
void Gamepad::reset() {
    states_.fill(RELEASED);
    queue_.clear();
}

std::shared_ptr<Gamepad> Gamepads::byDevice(int device) const {
    auto it = deviceSlot_.find(device);
    if (it == deviceSlot_.end()) return nullptr;
    return get(it->second);
}

// The lowest empty slot is reused before the list grows: if the pad in slot 0 of two leaves, the
// next device gets slot 0.
void Gamepads::deviceAdded(int device) {
    if (deviceSlot_.count(device)) return;
    size_t slot = 0;
    while (slot < slots_.size() && slots_[slot]) ++slot;
    if (slot == slots_.size()) slots_.push_back(nullptr);
    slots_[slot] = std::make_shared<Gamepad>(static_cast<int>(slot));
    deviceSlot_[device] = static_cast<int>(slot);
}

// The slot is emptied, not erased, because the map stores slot indices for the other devices.
// disconnect() comes first since callers may still share the pad.
void Gamepads::deviceRemoved(int device) {
    auto it = deviceSlot_.find(device);
    if (it == deviceSlot_.end()) return;
    auto& p = slots_[static_cast<size_t>(it->second)];
    if (p) p->disconnect();
    p.reset();
    deviceSlot_.erase(it);
}

void Gamepads::button(int device, int rawId, bool down) {
    if (auto p = byDevice(device)) p->pushButton(rawId, down);
}

void Gamepads::axis(int device, int a, double value) {
    if (auto p = byDevice(device)) p->setAxis(a, value);
}

void Gamepads::update() {
    for (auto& p : slots_)
        if (p) p->update();
}

void Gamepads::reset() {
    for (auto& p : slots_)
        if (p) p->reset();
}

// Null also for a slot in range whose pad was removed.
std::shared_ptr<Gamepad> Gamepads::get(int slot) const {
    if (slot < 0 || slot >= numSlots()) return nullptr;
    return slots_[static_cast<size_t>(slot)];
}

// Active means giving input right now, not merely connected; the result follows slot order.
std::vector<std::shared_ptr<Gamepad>> Gamepads::getActiveGamepads() const {
    std::vector<std::shared_ptr<Gamepad>> out;
    for (auto& p : slots_)
        if (p && p->anyInput()) out.push_back(p);
    return out;
}

int Gamepads::numActiveGamepads() const { return static_cast<int>(getActiveGamepads().size()); }

std::shared_ptr<Gamepad> Gamepads::getFirstActiveGamepad() const {
    for (auto& p : slots_)
        if (p && p->anyInput()) return p;
    return nullptr;
}

}  // namespace engine
