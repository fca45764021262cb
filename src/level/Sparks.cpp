#include "level/Sparks.hpp"

Sparks::Sparks(double X, double Y) {
    loadParticles(IMAGE, 10, 16, true);
    // Each axis launches within its own range (a square, not a circle).
    launchMode = engine::LaunchMode::SQUARE;
    lifespan.set(0.15);
    velocity.set(-30, -30, 30, 30);
    angle.set(0);
    acceleration.set(0, 0, 0, 0);
    drag.set(50, 50, 50, 50);
    alpha.set(0.8, 1, 0, 0);
    spawn(X, Y);
}

void Sparks::spawn(double nx, double ny) {
    setPosition(nx, ny);
    start(true);
}
