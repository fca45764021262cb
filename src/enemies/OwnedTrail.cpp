/*
 * Builds a trail on demand and forwards calls to it, doing nothing while none exists.
 */
#include "enemies/OwnedTrail.hpp"

void OwnedTrail::update(engine::Sprite& owner, double elapsed) {
    if (!trail_ && owner.alive && owner.exists) {
        // Null until a shared pointer holds the owner; the next update then tries again.
        if (auto self = std::dynamic_pointer_cast<engine::Sprite>(owner.weak_from_this().lock()))
            trail_ = std::make_shared<Trail>(self, style_, alpha_);
    }
    if (trail_) trail_->update(elapsed);
}

void OwnedTrail::kill() {
    if (trail_) trail_->kill();
}

void OwnedTrail::revive() {
    if (trail_) trail_->revive();
}

void OwnedTrail::destroy() {
    if (trail_) trail_->destroy();
    trail_.reset();
}
