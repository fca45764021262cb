// The rifle soldier (Enemy-layer code 1): wanders until it sees the agent,
// then chases it, stopping a tile short, and fires a level shot every 1.33 s
// while it sees the agent within 20 tiles. The black-hand boss summons more
// of them and may retune them after construction.
#pragma once

#include "enemies/Fighter.hpp"

class Enemy1 : public Fighter {
public:
    static constexpr double SHOT_SPEED = 50;
    // Counter units a shot lives (0.83 s).
    static constexpr double SHOT_LIFE = 2.5;

    Enemy1(double X, double Y);

    // One shot from the muzzle the way it faces.
    void Attack() override;
};
