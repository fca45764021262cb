// One line of the boss rush's reward list as the level's banner queue
// (Messages) drives it. The banner itself is drawn by a screen class (the
// screens layer above the level); the queue only needs these four moves.
#pragma once

#include "engine/group.hpp"

class RushBanner : public engine::SpriteGroup {
public:
    using engine::SpriteGroup::SpriteGroup;

    // True when the last move has finished (and before the first spawn).
    bool done = true;

    // Shows the banner as the newest line.
    virtual void spawn() = 0;
    // Moves up one line; done again when there.
    virtual void moveUp() = 0;
    // Fades away and dies at the end.
    virtual void fadeOut() = 0;
};
