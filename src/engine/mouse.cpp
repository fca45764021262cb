/*
 * Turns window positions and queued button edges into mouse state that changes step by step. A
 * move updates x and y at once but shows in moved only after the next update. That update also
 * applies at most one real button edge, so a press and release that arrive together are seen in
 * successive steps. Up listeners are held by token and run only through dispatchUp.
 */
#include "engine/mouse.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core.hpp"

namespace engine {

namespace {
// Unique across games, so a token never removes another game's listener.
std::atomic<Mouse::ListenerId> g_nextListener{1};
}  // namespace

void Mouse::setWindowPosition(double wx, double wy, double zoom, double offX, double offY) {
    windowX = wx;
    windowY = wy;
    // Written as a negated test so that NaN is replaced as well as zero and negative zooms.
    if (!(zoom > 0)) zoom = 1;
    // Floor keeps points left of the view negative: wx 9, offX 10 and zoom 2 give -0.5, hence -1,
    // where truncation would give 0.
    x = toInt(std::floor((wx - offX) / zoom));
    y = toInt(std::floor((wy - offY) / zoom));
    movedPending_ = true;
}

void Mouse::update() {
    if (state_ == JUST_PRESSED)
        state_ = PRESSED;
    else if (state_ == JUST_RELEASED)
        state_ = RELEASED;
    moved = movedPending_;
    movedPending_ = false;
    // Edges that repeat the current state are discarded; the first real change ends the loop and
    // the rest wait for later updates.
    while (!queue_.empty()) {
        bool down = queue_.front();
        queue_.pop_front();
        const bool isDown = pressed();
        if (down && !isDown) {
            state_ = JUST_PRESSED;
            justPressedX = x;
            justPressedY = y;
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

void Mouse::setVisible(bool on) {
    visible_ = on;
    if (onVisibility) onVisibility(on);
}

Mouse::ListenerId Mouse::addUpListener(std::function<void()> fn) {
    const ListenerId id = g_nextListener++;
    upListeners_.push_back({id, std::move(fn)});
    return id;
}

void Mouse::removeUpListener(ListenerId id) {
    upListeners_.erase(std::remove_if(upListeners_.begin(), upListeners_.end(),
                                      [id](const Listener& l) { return l.id == id; }),
                       upListeners_.end());
}

void Mouse::dispatchUp() {
    std::vector<ListenerId> snapshot;
    snapshot.reserve(upListeners_.size());
    for (auto& l : upListeners_) snapshot.push_back(l.id);
    for (ListenerId id : snapshot) {
        auto it = std::find_if(upListeners_.begin(), upListeners_.end(), [id](const Listener& l) { return l.id == id; });
        if (it == upListeners_.end()) continue;
        // A copy: the listener may remove itself (and others) while it runs.
        std::function<void()> fn = it->fn;
        if (fn) fn();
    }
}

}  // namespace engine
