// The walker robot (Enemy-layer code 3): wanders slowly, one decision every
// 1.67 s; when it sees the agent it stands and fires a fan of six shots,
// from slightly down to steeply up, every 1.33 s. Dies in a puff of smoke
// with an explosion.
#pragma once

#include <array>

#include "enemies/Fighter.hpp"

class EnemyRobot : public Fighter {
public:
    static constexpr double SHOT_SPEED = 50;
    static constexpr double SHOT_LIFE = 2.5;
    // Vertical speeds of the fan, in firing order.
    static constexpr std::array<double, 6> FAN{8, 0, -8, -16, -24, -32};

    EnemyRobot(double X, double Y);

    void Attack() override;
};
