// The mouse in view pixels, with the left button's four states.
#pragma once

#include <deque>

#include "engine/keyboard.hpp"

namespace engine {

class Mouse {
public:
    // Window position to view position: minus the view offset, divided by the zoom, floored.
    void setWindowPosition(double wx, double wy, double zoom, double offX, double offY);
    void pushButton(bool down) { queue_.push_back(down); }
    // The input phase: just states become steady, then one queued edge applies.
    void update();
    void reset();

    int x = 0, y = 0;  // view pixels
    double windowX = 0, windowY = 0;
    bool pressed() const { return state_ == PRESSED || state_ == JUST_PRESSED; }
    bool justPressed() const { return state_ == JUST_PRESSED; }
    bool justReleased() const { return state_ == JUST_RELEASED; }
    KeyState state() const { return state_; }
    bool visible = true;
    // Set when the pointer moved during the last step.
    bool moved = false;

private:
    KeyState state_ = RELEASED;
    std::deque<bool> queue_;
    bool movedPending_ = false;
};

}  // namespace engine
