#include "level/Snowflake.hpp"

#include <cmath>

#include "engine/collision.hpp"
#include "engine/color.hpp"
#include "engine/game.hpp"
#include "level/Level.hpp"

using engine::toInt;

Snowflake::Snowflake(std::int32_t size) : _size(size) {
    drag = {10, 0};
    kill();
}

void Snowflake::kill() {
    alive = false;
    exists = true;
}

void Snowflake::update(double elapsed) {
    if (alive) {
        const engine::Rect wb = engine::worldBounds();
        // The margins are wider to the right and at the top, where the wind
        // and the fall bring flakes in from.
        const bool beyond = x < wb.x - 20 || y > wb.y + wb.height + 20 || x > wb.x + wb.width + 40 || y < wb.y - 40;
        if (!hitbox().overlaps(wb) && beyond) spawn(_size);
        velocity.x = 2 * std::fabs(vari) * _size * Level::wind;
    }
    engine::Particle::update(elapsed);
    if (!alive) spawn(_size);
}

void Snowflake::spawn(std::int32_t size) {
    auto& random = engine::G::random();
    const engine::Rect wb = engine::worldBounds();
    _size = size;
    const int left = toInt(wb.x - 20), right = toInt(wb.x + wb.width + 40);
    const int top = toInt(wb.y - 40), bottom = toInt(wb.y + wb.height + 20);
    int nx, ny;
    if (alive) {
        // It left the area: it comes back at the top, the right or the left.
        if (random.floatIn(0, 100) < 50) {
            nx = random.intIn(left, right);
            ny = random.intIn(top, toInt(wb.y - _size));
        } else if (random.floatIn(0, 100) < 50) {
            nx = random.intIn(toInt(wb.x + wb.width), right);
            ny = random.intIn(top, bottom);
        } else {
            nx = random.intIn(left, toInt(wb.x));
            ny = random.intIn(top, bottom);
        }
    } else {
        nx = random.intIn(left, right);
        ny = random.intIn(top, bottom);
    }
    reset(nx, ny);
    vari = random.floatIn(-0.2, 0.2);
    makeGraphic(_size, _size, engine::getDarkened(engine::colors::WHITE, 0.2 - _size / 10.0 + vari));
    velocity.y = 4 * _size * (1 + vari);
}
