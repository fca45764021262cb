// A spiked block that shuttles between two walls for ever: it starts right
// at 30 pixels per second with no gravity, and the level's wall separation
// with elasticity 1 turns it round at full speed at each wall. Its top can
// be landed on: the stomp bounces the player unhurt and does the block no
// harm.
#pragma once

#include "enemies/Hazard.hpp"

class EnemyShuttleSpike : public Hazard {
public:
    static constexpr Look LOOK{"assets/images/enemy_shuttle.png", 10, 8, 8, 8, 8, 0, false, false, true, false};
    static constexpr double SPEED = 30;

    EnemyShuttleSpike(double X, double Y);

    // Whatever the damage, none is taken.
    void hurt(double Damage) override;
    void Animate() override {}
    int Movement(double) override { return 0; }
    // Never jumps at a wall: the separation has already turned it.
    void hitWall() override {}
};
