#include "level/RocketFire.hpp"

#include <cmath>

#include "engine/game.hpp"

RocketFire::RocketFire(double X, double Y, double SpawnTimer) {
    loadGraphic(GRAPHIC, true, 40, 40);
    animation.add("fire", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 12, false);
    _basePos = {X - 18, Y};
    _spawnTimer = SpawnTimer;
    // Waiting: updated but not alive. Hidden too, since an existing sprite is
    // drawn and this one has not been placed yet.
    alive = false;
    exists = true;
    visible = false;
}

void RocketFire::respawn() {
    auto& random = engine::G::random();
    const int n = random.intIn(0, 4);
    const int sign = random.floatIn(0, 100) < 50 ? 1 : -1;
    _randX = sign * n;
    const double ny = _basePos.y - 20 + random.intIn(-2, 2);
    reset(_basePos.x + _randX, ny);
    animation.play("fire", true);
    velocity.y = 40 + random.intIn(-5, 5);
}

void RocketFire::update(double elapsed) {
    if (alive) {
        if (animation.finished()) {
            respawn();
        } else {
            // Jump to the other side of the anchor by a different amount.
            const int s = _randX < 0 ? -1 : 1;
            _randX = -s * engine::G::random().intIn(0, 4, {engine::toInt(std::fabs(_randX))});
            x = _basePos.x + _randX;
        }
    } else {
        const double scrollY = engine::G::camera().scroll.y;
        const int viewHeight = engine::G::game().height();
        // Only a fire point near the view counts down, so every flame starts
        // when the player gets there, not when the room is built.
        if (_basePos.y >= scrollY - 100 && _basePos.y <= scrollY + viewHeight + 16) {
            _spawnTimer -= 1;
            if (_spawnTimer <= 0) respawn();
        }
    }
    engine::Particle::update(elapsed);
}
