#include "enemies/EnemySmoke.hpp"

#include "level/Level.hpp"

EnemySmoke::EnemySmoke() {
    // Each puff takes a random frame of the sheet.
    loadParticles(IMAGE, PUFFS, 16, true);
    setPosition(0, 0);
    lifespan.set(LIFE);
    // Kept for whoever switches the launch to squares; the circle launch
    // (any direction, 0-100 px/s) ignores it.
    velocity.set(-30, -30, 30, 30);
    angle.set(0);
    acceleration.set(0, 0, 0, 0);
    drag.set(10, 10, 10, 10);
}

std::shared_ptr<EnemySmoke> EnemySmoke::addToLevel() {
    if (!Level::lyrEmitters) return nullptr;
    return Level::lyrEmitters->add(std::make_shared<EnemySmoke>());
}

void EnemySmoke::burst(double nx, double ny) {
    setPosition(nx, ny);
    start(true, 0.1, 0);
}
