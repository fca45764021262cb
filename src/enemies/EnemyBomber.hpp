// The grenadier (Enemy-layer code 2): wanders, chases the agent it sees and,
// every 1.67 s while it sees the agent within 10 tiles, lobs a bouncing bomb
// that lives 1.67 s. It stands still for the third of a second of each
// throw. Dies in a puff of smoke.
#pragma once

#include "enemies/Fighter.hpp"

class EnemyBomber : public Fighter {
public:
    static constexpr double BOMB_SPEED_X = 50;
    static constexpr double BOMB_SPEED_Y = -20;
    static constexpr double BOMB_GRAVITY = 180;
    // Counter units a bomb lives (1.67 s).
    static constexpr double BOMB_LIFE = 5;
    // While attack_counter is above this (the first third of a second after
    // a throw) the grenadier stands.
    static constexpr double THROW_STAND = 8;

    EnemyBomber(double X, double Y);

    void Attack() override;
    // The base update, then it stands while it throws (the next step's motion sees it).
    void update(double elapsed) override;
};
