// What the mech's head and body share: a large piece that follows the boss,
// never collides with walls, never scales with the difficulty and never
// loses health of its own, and dies the same way. A piece set facing LEFT
// before its kill is only taken away; one facing RIGHT tumbles off.
#pragma once

#include <string>

#include "level/Enemy.hpp"

class Boss3Part : public Enemy {
public:
    static constexpr double HEALTH = 100;

    Boss3Part(double X, double Y, const std::string& image, int frameWidth, int frameHeight);

    int Movement(double) override { return 0; }
    void kill() override;

protected:
    // Dead: gone once the death animation ends, which plays out meanwhile.
    // Answers whether the update is done.
    bool updateDead(double elapsed);
};
