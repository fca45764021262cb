#include "engine/state.hpp"

#include "engine/camera.hpp"
#include "engine/renderer.hpp"

namespace engine {

void State::openSubState(std::shared_ptr<SubState> sub) {
    requestedSubState_ = std::move(sub);
    requestSubStateReset_ = true;
}

void State::closeSubState() {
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
    Group::onDestroy();
}

void SubState::close() {
    if (parent_ && parent_->subState_.get() == this) parent_->closeSubState();
}

void SubState::draw(Renderer& renderer, const Camera& camera) {
    if (alphaOf(bgColor) != 0)
        renderer.fillRect({-double(camera.width), -double(camera.height), 3.0 * camera.width, 3.0 * camera.height},
                          bgColor);
    State::draw(renderer, camera);
}

}  // namespace engine
