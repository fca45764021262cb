// The elite rusher (Enemy-layer code 6): the masked rusher in red, tougher
// and faster (80 px/s), deciding every third of a second and wandering more.
// Never shoots; hurts by running into the agent.
#pragma once

#include "enemies/Fighter.hpp"

class EnemyAssasin2 : public Fighter {
public:
    EnemyAssasin2(double X, double Y);
};
