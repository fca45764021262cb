/*
 * Loops "normal" from construction on; with Animate() empty, the base never picks another
 * animation.
 */
#include "enemies/EnemyLava.hpp"

EnemyLava::EnemyLava(double X, double Y) : Hazard(X, Y, LOOK) {
    animation.add("normal", {0, 1, 2}, 5, true);
    animation.add("idle", {0, 1, 2, 3}, 6, true);
    stillAnimations({"jump", "attack", "hurt", "dead"});
    animation.play("normal");
}
