// The masked rusher (Enemy-layer code 5): never shoots. It mostly stands
// about, and when it sees the agent it rushes at it (60 px/s) and hurts by
// running into it. Its dash-and-slash run shows whenever it is not hurt.
#pragma once

#include "enemies/Fighter.hpp"

class EnemyAssasin : public Fighter {
public:
    EnemyAssasin(double X, double Y);
};
