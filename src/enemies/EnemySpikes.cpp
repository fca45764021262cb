/*
 * Registers its animation names as still ones and leaves behaviour to Hazard.
 */
#include "enemies/EnemySpikes.hpp"

EnemySpikes::EnemySpikes(double X, double Y) : Hazard(X, Y, LOOK) {
    stillAnimations({"normal", "jump", "attack", "idle", "hurt", "dead"});
    animation.play("idle");
}
