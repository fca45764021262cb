/*
 * Builds a white square sprite at a random place on the screen, then counts down a random delay in
 * each update and picks a new alpha when it runs out.
 */
#include "level/Star.hpp"

#include "engine/game.hpp"

Star::Star() {
    auto& random = engine::G::random();
    baseAlpha = 0;
    const int w = 1 + random.weightedPick({80, 20});
    makeGraphic(w, w, engine::colors::WHITE);
    // baseAlpha is still 0 here, so the star starts invisible and shows at its first flicker after
    // baseAlpha is raised.
    setAlpha(random.floatIn(0.5, 1) * baseAlpha);
    _flicker = random.floatIn(0.01, 0.66);
    scrollFactor = {0, 0};
    const auto& game = engine::G::game();
    const double nx = random.floatIn(-1, game.width() + 2);
    const double ny = random.floatIn(-1, game.height() + 1);
    reset(nx, ny);
}

void Star::update(double elapsed) {
    _flicker -= elapsed;
    if (_flicker <= 0) {
        auto& random = engine::G::random();
        // Never the same alpha twice in a row.
        double f = random.floatIn(0.5, 1);
        while (f == alpha()) f = random.floatIn(0.5, 1);
        setAlpha(baseAlpha * f);
        _flicker = random.floatIn(0.01, 0.66);
    }
    engine::Particle::update(elapsed);
}
