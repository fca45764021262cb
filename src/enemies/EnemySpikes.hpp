// Floor spikes: a still hazard that hurts whoever touches it. Its 7-pixel
// box starts at the cell's left edge and the picture one pixel left of it.
#pragma once

#include "enemies/Hazard.hpp"

class EnemySpikes : public Hazard {
public:
    static constexpr Look LOOK{"assets/images/spikes.png", 10, 8, 8, 7, 8, 1, true, false, false, false};

    EnemySpikes(double X, double Y);

    void Animate() override {}
};
