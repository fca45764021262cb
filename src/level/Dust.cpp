#include "level/Dust.hpp"

Dust::Dust(double X, double Y) {
    loadParticles(IMAGE, 20, 16, true);
    // Each axis launches within its own range (a square, not a circle).
    launchMode = engine::LaunchMode::SQUARE;
    lifespan.set(0.45);
    velocity.set(-30, -20, 30, 30);
    angle.set(0);
    acceleration.set(0, 90, 0, 90);
    drag.set(50, 50, 50, 50);
    spawn(X, Y);
}

void Dust::spawn(double nx, double ny) {
    setPosition(nx, ny);
    start(true);
}
