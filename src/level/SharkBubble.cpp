/*
 * Runs one bubble's short life: reset places it and starts its rise, and update kills it when its
 * five frames end, after about 0.42 s, or when it no longer overlaps the water.
 */
#include "level/SharkBubble.hpp"

#include "engine/collision.hpp"
#include "engine/game.hpp"
#include "level/Level.hpp"

SharkBubble::SharkBubble() : engine::Sprite(-100, -100) {
    loadGraphic(GRAPHIC, true, 8, 8);
    animation.add("normal", {0, 1, 2, 3, 4}, 12, false);
    kill();
}

void SharkBubble::reset(double X, double Y) {
    auto& random = engine::G::random();
    const double nx = X - 4 + random.intIn(-8, 8);
    const double ny = Y - 4 + random.intIn(-8, 8);
    engine::Sprite::reset(nx, ny);
    animation.play("normal", true);
    velocity.y = 10 * random.intIn(-4, -1);
    setAlpha(random.floatIn(0.4, 0.8));
}

void SharkBubble::update(double elapsed) {
    if (alive) {
        // Tested before the water, so a bubble that pops makes no splash. Without a water layer,
        // an unfinished bubble splashes at once.
        if (animation.finished()) {
            kill();  // it popped
        } else if (!Level::lyrWater || !engine::overlap(*this, *Level::lyrWater)) {
            // Out of the water: a splash where it was before its last move.
            Level::splash(engine::toInt(last.x), engine::toInt(last.y + height * 0.5));
            kill();
        }
    }
    engine::Sprite::update(elapsed);
}
