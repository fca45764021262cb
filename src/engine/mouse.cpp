#include "engine/mouse.hpp"

#include <cmath>

namespace engine {

void Mouse::setWindowPosition(double wx, double wy, double zoom, double offX, double offY) {
    windowX = wx;
    windowY = wy;
    if (zoom <= 0) zoom = 1;
    x = static_cast<int>(std::floor((wx - offX) / zoom));
    y = static_cast<int>(std::floor((wy - offY) / zoom));
    movedPending_ = true;
}

void Mouse::update() {
    if (state_ == JUST_PRESSED)
        state_ = PRESSED;
    else if (state_ == JUST_RELEASED)
        state_ = RELEASED;
    moved = movedPending_;
    movedPending_ = false;
    while (!queue_.empty()) {
        bool down = queue_.front();
        queue_.pop_front();
        const bool isDown = pressed();
        if (down && !isDown) {
            state_ = JUST_PRESSED;
            break;
        }
        if (!down && isDown) {
            state_ = JUST_RELEASED;
            break;
        }
    }
}

void Mouse::reset() {
    state_ = RELEASED;
    queue_.clear();
}

}  // namespace engine
