/*
 * Keeps a state's sub-state requests and its teardown. Opening and closing only record a request
 * here, so the current sub-state goes on being drawn, over its parent's members, until the request
 * is carried out.
 */
#include "engine/state.hpp"

#include <utility>
#include <vector>

#include "engine/camera.hpp"
#include "engine/renderer.hpp"

namespace engine {

namespace {
std::vector<std::pair<int, State::DestroyListener>>& destroyListeners() {
    static std::vector<std::pair<int, State::DestroyListener>> list;
    return list;
}
}  // namespace

int State::addDestroyListener(DestroyListener fn) {
    static int next = 1;
    destroyListeners().emplace_back(next, std::move(fn));
    return next++;
}

void State::removeDestroyListener(int id) {
    auto& l = destroyListeners();
    for (auto it = l.begin(); it != l.end(); ++it)
        if (it->first == id) {
            l.erase(it);
            return;
        }
}

void State::openSubState(std::shared_ptr<SubState> sub) {
    requestedSubState_ = std::move(sub);
    // The flag is separate from the pointer because a null request also has a meaning: close and
    // open nothing.
    requestSubStateReset_ = true;
}

void State::closeSubState() {
    // The callback is captured on the first close only; a repeated call cannot replace it.
    if (subState_ && !subState_->closing_) {
        subState_->closing_ = true;
        subState_->pendingCallback_ = subState_->closeCallback;
    }
    requestedSubState_.reset();
    requestSubStateReset_ = true;
}

void State::draw(Renderer& renderer, const Camera& camera) {
    Group::draw(renderer, camera);
    if (subState_) subState_->draw(renderer, camera);
}

void State::onDestroy() {
    if (subState_) {
        subState_->destroy();
        subState_.reset();
    }
    requestedSubState_.reset();
    // A copy: a listener may add or remove listeners.
    auto listeners = destroyListeners();
    // A listener removed during this round is still called, and one added waits for the next
    // destroy.
    for (auto& [id, fn] : listeners)
        if (fn) fn(*this);
    Group::onDestroy();
}

void SubState::close() {
    // A sub-state that is no longer its parent's current one must not close its successor.
    if (parent_ && parent_->subState_.get() == this) parent_->closeSubState();
}

void SubState::draw(Renderer& renderer, const Camera& camera) {
    if (alphaOf(bgColor) != 0)
        renderer.fillRect({-double(camera.width), -double(camera.height), 3.0 * camera.width, 3.0 * camera.height},
                          bgColor);
    State::draw(renderer, camera);
}

}  // namespace engine
