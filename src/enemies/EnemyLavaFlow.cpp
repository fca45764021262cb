/*
 * Updates the trail after the base, so it follows the column as this step left it, and ends the
 * trail before the base handles death or destruction.
 */
#include "enemies/EnemyLavaFlow.hpp"

EnemyLavaFlow::EnemyLavaFlow(double X, double Y) : Hazard(X, Y, LOOK) {
    animation.add("normal", {0, 1, 2, 3, 4, 5, 6}, 5, true);
    animation.add("idle", {0, 1, 2, 3}, 6, true);
    stillAnimations({"jump", "attack", "hurt", "dead"});
    animation.play("normal");
}

void EnemyLavaFlow::update(double elapsed) {
    Enemy::update(elapsed);
    trail.update(*this, elapsed);
}

void EnemyLavaFlow::kill() {
    trail.kill();
    Enemy::kill();
}

void EnemyLavaFlow::onDestroy() {
    trail.destroy();
    Hazard::onDestroy();
}
