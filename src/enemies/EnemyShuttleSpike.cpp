/*
 * Keeps its speed through elasticity 1 and passes each hit to the base as 0 damage.
 */
#include "enemies/EnemyShuttleSpike.hpp"

EnemyShuttleSpike::EnemyShuttleSpike(double X, double Y) : Hazard(X, Y, LOOK) {
    velocity.x = SPEED;
    elasticity = 1;
    animation.add("normal", {0, 1, 2}, 5, true);
    animation.play("normal");
}

void EnemyShuttleSpike::hurt(double) { Enemy::hurt(0); }
