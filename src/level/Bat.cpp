/*
 * Flies one bat across the view at a steady horizontal speed. The constructor and respawn() both
 * take a screen place, shift it with toParallax() and choose speed and look with fly(). update()
 * kills the bat once it is past the side it faces.
 */
#include "level/Bat.hpp"

#include "engine/game.hpp"
#include "level/Level.hpp"
#include "level/Room.hpp"

Bat::Bat(std::int32_t X, std::int32_t Y, bool FaceRight) : engine::Sprite(X, Y) {
    loadGraphic(GRAPHIC, true, 8, 8);
    animation.add("normal", {0, 1}, 6, true);
    animation.add("small", {2, 3}, 4, true);
    setFacingFlip(engine::side::LEFT, true, false);
    setFacingFlip(engine::side::RIGHT, false, false);
    allowCollisions = engine::side::NONE;
    setFacing(FaceRight ? engine::side::RIGHT : engine::side::LEFT);
    // One new bat in five is a near, fast one.
    type = engine::G::random().floatIn(0, 100) < 20;
    fly(FaceRight ? 1 : -1);
    velocity.y = 0;
    scrollFactor = {0.5, 0.5};
    toParallax();
}

void Bat::respawn(std::int32_t X, std::int32_t Y, bool FaceRight) {
    velocity.y = 0;
    setFacing(FaceRight ? engine::side::RIGHT : engine::side::LEFT);
    reset(X, Y);
    // Has to follow reset(), which would overwrite the shifted place.
    toParallax();
    // Four reused bats in five are near, fast ones.
    type = engine::G::random().floatIn(0, 100) < 80;
    fly(FaceRight ? 1 : -1);
}

void Bat::fly(int dir) {
    if (type) {
        animation.play("normal");
        velocity.x = 30 * dir;
    } else {
        animation.play("small");
        velocity.x = 10 * dir;
    }
}

void Bat::toParallax() {
    const engine::Point scroll = engine::G::camera().scroll;
    // The layer moves at half the camera's speed, so half the scroll cancels out: with scroll.x
    // 200, screen x 50 becomes 150 and still shows at 50.
    x += scroll.x * 0.5;
    y += scroll.y * 0.5;
}

void Bat::update(double elapsed) {
    if (!alive) return;
    if (facing() == engine::side::RIGHT) {
        // Without a room (a screen of its own) the view's width stands in.
        const double roomWidth =
            Level::_room ? Level::_room->mapWidth * 8.0 : static_cast<double>(engine::G::game().width());
        if (x > roomWidth + width + 48) kill();
    } else if (x + width < -48) {
        kill();
    }
    engine::Sprite::update(elapsed);
}
