// An after-image that an enemy owns. A trail follows its target through a
// shared pointer, which an object does not have while it is being built, so
// the trail is made on the owner's first update. The owner updates it at the
// end of each of its updates, kills it before itself and destroys it with
// itself; a boss that builds the owner gets all of this with it.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/sprite.hpp"
#include "level/Trail.hpp"

class OwnedTrail {
public:
    OwnedTrail(std::int32_t style, double alpha) : style_(style), alpha_(alpha) {}

    // Makes the trail on the first call while the owner lives, then updates it.
    void update(engine::Sprite& owner, double elapsed);
    void kill();
    // Back on after the owner is re-armed (nothing before the first update).
    void revive();
    // Destroys the trail and lets it go (idempotent).
    void destroy();
    // Nothing before the owner's first update.
    const std::shared_ptr<Trail>& get() const { return trail_; }

private:
    std::int32_t style_;
    double alpha_;
    std::shared_ptr<Trail> trail_;
};
