// A still enemy that stands in for the real class of its Enemy-layer code
// until that class is built: drawn from the class's own sheet with its hit
// box, facing left, blind, and killed by one hit or stomp. It runs the real
// Enemy update (counters, bounds, water, touch events), standing still.
#pragma once

#include <memory>

#include "level/Enemy.hpp"

class StandInEnemy : public Enemy {
public:
    // nullptr for a code that has no stand-in (the hazards and 13).
    static std::shared_ptr<StandInEnemy> make(int code, double X, double Y);

    StandInEnemy(int code, double X, double Y, const std::string& image, int frameW, int frameH);
};
