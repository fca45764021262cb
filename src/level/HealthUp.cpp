/*
 * Builds a small animated pickup whose brief fall is left to the sprite base class.
 */
#include "level/HealthUp.hpp"

HealthUp::HealthUp(int X, int Y) : engine::Sprite(X - 4, Y) {
    loadGraphic(IMAGE, true, 8, 8);
    width = 8;
    height = 7;
    offset = {0, 1};
    y += offset.y;
    animation.add("normal", {0, 0, 0, 0, 1, 2}, 5, true);
    animation.play("normal");
    velocity = {0, 10};
    // Drag of 100 stops the speed of 10 in 0.1 seconds.
    drag = {0, 100};
    maxVelocity = {0, 10};
}

void HealthUp::update(double elapsed) {
    if (!alive && exists && animation.finished()) {
        exists = false;
        return;
    }
    engine::Sprite::update(elapsed);
}
