// The mouse in view pixels, with the left button's four states, the
// pointer's visibility and the stage's "mouse up" notification.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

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
    // The view position where the button last went down.
    int justPressedX = 0, justPressedY = 0;
    // Set when the pointer moved during the last step.
    bool moved = false;

    // The pointer over the window; shown at start.
    bool visible() const { return visible_; }
    void setVisible(bool on);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    // Told whenever the visibility is set (the platform shows or hides the pointer).
    std::function<void(bool)> onVisibility;

    // The stage's "mouse up": listeners run when the button goes up, wherever
    // the pointer is. Returns a token for removeUpListener.
    using ListenerId = std::uint64_t;
    ListenerId addUpListener(std::function<void()> fn);
    void removeUpListener(ListenerId id);
    // Runs the listeners over a snapshot taken now: one added meanwhile waits
    // for the next release, one removed meanwhile (its owner destroyed by an
    // earlier listener) is skipped.
    void dispatchUp();

private:
    struct Listener {
        ListenerId id;
        std::function<void()> fn;
    };
    KeyState state_ = RELEASED;
    std::deque<bool> queue_;
    bool movedPending_ = false;
    bool visible_ = true;
    std::vector<Listener> upListeners_;
};

}  // namespace engine
