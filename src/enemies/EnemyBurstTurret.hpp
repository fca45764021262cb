// The dome gun (Enemy-layer code 19): fixed in its cell, it fires a fan of
// five shots over its upper half (left, up-left, up, up-right, right) from
// its centre every 1.67 s while it sees the agent within 10 tiles, whichever
// way it faces. Dies in a puff of smoke.
#pragma once

#include <array>

#include "enemies/Fighter.hpp"

class EnemyBurstTurret : public Fighter {
public:
    static constexpr double SHOT_SPEED = 50;
    // Counter units a shot lives (1 s).
    static constexpr double SHOT_LIFE = 3.0;
    // Directions of the fan in firing order, degrees clockwise on screen from the right.
    static constexpr std::array<double, 5> FAN{180, 225, 270, 315, 360};

    EnemyBurstTurret(double X, double Y);

    void Attack() override;
};
