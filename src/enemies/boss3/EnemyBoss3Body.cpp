/*
 * Sets up the mech's body and its walk, and lets updateDead take over its update once it is dead.
 */
#include "enemies/boss3/EnemyBoss3Body.hpp"

EnemyBoss3Body::EnemyBoss3Body(double X, double Y) : Boss3Part(X, Y, IMAGE, 80, 90) {
    width = 40;
    height = 180;
    offset = {32, 4};
    // The boss reads this walk's current frame to set the gun arm's height.
    animation.add("normal", {1, 2, 3, 3, 0, 1}, 6);
    animation.add("dead", {2, 3}, 8, false);
    animation.play("normal");
}

void EnemyBoss3Body::update(double elapsed) {
    if (updateDead(elapsed)) return;
    _hurt_counter.tick(elapsed);
    Enemy::update(elapsed);
}

void EnemyBoss3Body::Animate() { animation.play("normal"); }

void EnemyBoss3Body::hurt(double) { Enemy::hurt(0); }
