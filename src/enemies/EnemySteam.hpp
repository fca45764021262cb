// A steam vent that puffs now and then and does no harm. A puff may come
// once more than two seconds have gone by since the last chance was set;
// from then on each frame has an even chance, and a puff sets the next
// chance 0 to 3 whole seconds ahead.
#pragma once

#include "enemies/Hazard.hpp"

class EnemySteam : public Hazard {
public:
    static constexpr Look LOOK{"assets/images/EffectSteam.png", 14, 8, 8, 8, 8, 0, true, true, false, false};
    // Seconds after which each frame may puff, and the chance in percent.
    static constexpr double PUFF_AFTER = 2;
    static constexpr double PUFF_CHANCE = 50;

    EnemySteam(double X, double Y);

    // Seconds since the puff chance was last reset.
    double stimer = 0;

    void update(double elapsed) override;
    void Animate() override {}

private:
    static double nextChance();
};
