// A still boss that stands in for the real one of its boss number until the
// bosses themselves are built: drawn from the boss's own sheet, with the
// boss's health on each difficulty, mirrored into Globals::boss_health while
// it lives, so the boss meter and the end of the level work as they will.
#pragma once

#include <memory>

#include "level/Enemy.hpp"

class StandInBoss : public Enemy {
public:
    // nullptr for a number that is no boss (1-7 are).
    static std::shared_ptr<StandInBoss> make(int number);

    StandInBoss(int number, double X, double Y, const std::string& image, int frameW, int frameH);

    int number = 0;

    void update(double elapsed) override;
    // Publishes what is left (0 or less) when it dies of its wounds.
    void kill() override;
};
