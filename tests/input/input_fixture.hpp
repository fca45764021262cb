// A headless game with default bindings, a plain state and helpers that
// press keys, drive a virtual pad and move the mouse.
#pragma once

#include <memory>

#include "engine/game.hpp"
#include "engine/gamepad.hpp"
#include "engine/state.hpp"
#include "shell/Globals.hpp"
#include "shell/UIControl.hpp"
#include "test_support.hpp"

namespace input_fixture {

class InputGame {
public:
    InputGame() : hg_([] { return std::make_shared<engine::State>(); }) {
        Globals::staticInit();
        Globals::resetKeys();
        Globals::resetBtns();
        UIControl::staticInit();
        hg_.steps(1);
    }
    ~InputGame() { UIControl::staticInit(); }

    engine::Game& game() { return hg_.game(); }
    engine::HeadlessPlatform& platform() { return hg_.platform(); }
    void step(int n = 1) { hg_.steps(n); }

    void key(int code, bool down) { game().handleEvent({down ? engine::InputEvent::KEY_DOWN : engine::InputEvent::KEY_UP, code}); }
    // A pad plugged in (seen at the next step); returns its device key.
    int plugPad() { return platform().connectPad(); }
    void unplugPad(int device) { platform().disconnectPad(device); }
    // By input id (A, START, DPAD_UP, ...).
    void padButton(int device, int inputId, bool down) {
        platform().padButton(device, engine::GamepadMapping().getRawID(inputId), down);
    }
    void stick(int device, double x, double y) {
        platform().padAxis(device, engine::pad::axis::LEFT_X, x);
        platform().padAxis(device, engine::pad::axis::LEFT_Y, y);
    }
    void mouseMove(double x, double y) { hg_.mouseMove(x, y); }
    void mouseButton(bool down) { hg_.mouseButton(down); }

private:
    testing_support::HeadlessGame hg_;
};

}  // namespace input_fixture
