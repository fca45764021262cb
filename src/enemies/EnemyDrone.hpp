// The gun drone (Enemy-layer code 7): hovers, drifting up and down at
// random while it sees nobody; once it sees the agent it chases it, stops 10
// tiles short, steers toward the agent's height and fires a pair of shots
// (one level, one dipping) every 1.33 s. A floor it touches kicks it back
// up. Dies in a puff of smoke.
//
// Its height steps run after the base update on every call, also while the
// game is frozen and while it dies (they only change velocity.y, which the
// base motion uses when it next runs).
#pragma once

#include "enemies/Fighter.hpp"

class EnemyDrone : public Fighter {
public:
    static constexpr double SHOT_SPEED = 70;
    static constexpr double SHOT_DIP = 15;
    // Counter units a shot lives (0.67 s).
    static constexpr double SHOT_LIFE = 2.0;
    // Pixels per second squared of steering toward the agent's height.
    static constexpr double STEER = 40;
    // Unseen: its sag and the random nudges up and down.
    static constexpr double SAG = 30;
    static constexpr double NUDGE_UP = 50;
    static constexpr double NUDGE_DOWN = 40;
    // Speed the floor kicks it up by.
    static constexpr double FLOOR_KICK = 60;

    EnemyDrone(double X, double Y);

    void Attack() override;
    void update(double elapsed) override;
    // Kicked up; stays "jumping" if it was.
    void hitFloor() override;

private:
    void steer(double elapsed);
    void drift(double elapsed);
};
