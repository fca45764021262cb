// The flying bomber (Enemy-layer code 8): paces back and forth with a slow
// bob and drops a bomb every two-thirds of a second whether or not it sees
// anyone. A bomb falls from its belly, drifting a little against the way it
// flies. Dies in a puff of smoke.
#pragma once

#include "enemies/Fighter.hpp"

class EnemyDroneBomber : public Fighter {
public:
    static constexpr double BOMB_DRIFT = 15;
    static constexpr double BOMB_SPEED_Y = 40;
    static constexpr double BOMB_GRAVITY = 280;
    // Counter units a bomb lives (6 s, unless it hits something first).
    static constexpr double BOMB_LIFE = 18.0;

    EnemyDroneBomber(double X, double Y);

    void Attack() override;
};
