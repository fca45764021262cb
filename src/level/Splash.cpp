/*
 * Plays a one-shot splash: reset starts the animation, and update kills the particle once it finds
 * the animation finished.
 */
#include "level/Splash.hpp"

Splash::Splash() {
    loadGraphic(GRAPHIC, true, 8, 8);
    animation.add("splash", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 32, false);
}

void Splash::reset(double nx, double ny) {
    engine::Particle::reset(nx, ny);
    animation.play("splash", true);
}

void Splash::update(double elapsed) {
    if (alive && animation.finished()) kill();
    engine::Particle::update(elapsed);
}
