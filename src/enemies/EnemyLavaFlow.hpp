// A tall column of flowing lava: a 64x64 picture over a 40x64 box that
// starts ten pixels into it, with a faint after-image. Rooms place it, and
// the mech boss stacks five of them down the left edge of its room.
#pragma once

#include "enemies/Hazard.hpp"
#include "enemies/OwnedTrail.hpp"

class EnemyLavaFlow : public Hazard {
public:
    static constexpr Look LOOK{"assets/images/lava_flow.png", 10, 64, 64, 40, 64, 10, true, false, false, true};
    static constexpr double TRAIL_ALPHA = 0.8;

    EnemyLavaFlow(double X, double Y);

    OwnedTrail trail{Trail::STYLE_NONE, TRAIL_ALPHA};

    void update(double elapsed) override;
    // The trail first, then the base death (no heart: its chance is 0).
    void kill() override;
    void Animate() override {}

protected:
    void onDestroy() override;
};
