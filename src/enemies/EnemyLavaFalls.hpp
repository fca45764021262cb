// A tile of falling lava. Not static: the base update runs in full, never
// sees the player (it is blind), keeps it still and shows "idle".
#pragma once

#include "enemies/Hazard.hpp"

class EnemyLavaFalls : public Hazard {
public:
    static constexpr Look LOOK{"assets/images/EnemyLavaFalls.png", 14, 8, 8, 8, 8, 0, false, false, false, true};

    EnemyLavaFalls(double X, double Y);
};
