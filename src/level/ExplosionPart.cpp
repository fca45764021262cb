/*
 * Plays ten flame frames at 12 a second, about 0.83 s per launch, then kills the particle.
 */
#include "level/ExplosionPart.hpp"

ExplosionPart::ExplosionPart() {
    loadGraphic(GRAPHIC, true, 40, 40);
    animation.add("fire", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 12, false);
}

void ExplosionPart::onEmit() { animation.play("fire", true); }

void ExplosionPart::update(double elapsed) {
    if (animation.finished()) kill();
    engine::Particle::update(elapsed);
}
