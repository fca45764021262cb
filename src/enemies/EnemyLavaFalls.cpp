/*
 * Loops "idle" with frame 0 held for three of its four steps.
 */
#include "enemies/EnemyLavaFalls.hpp"

EnemyLavaFalls::EnemyLavaFalls(double X, double Y) : Hazard(X, Y, LOOK) {
    animation.add("idle", {0, 0, 0, 1}, 6, true);
    stillAnimations({"normal", "jump", "attack", "hurt", "dead"});
    animation.play("idle");
}
