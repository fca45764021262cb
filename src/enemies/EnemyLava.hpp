// A tile of lava: still, bubbling, and it hurts whoever touches it.
#pragma once

#include "enemies/Hazard.hpp"

class EnemyLava : public Hazard {
public:
    static constexpr Look LOOK{"assets/images/lava.png", 10, 8, 8, 8, 8, 0, true, false, false, true};

    EnemyLava(double X, double Y);

    void Animate() override {}
};
