#include "level/Wind.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/color.hpp"
#include "engine/game.hpp"

Wind::Wind() {
    auto& random = engine::G::random();
    const int w = 1 + random.weightedPick({80, 20});
    auto image = std::make_shared<engine::Image>(w, 20 * w, engine::colors::TRANSPARENT);
    const double d = random.floatIn(0, 0.2);
    const engine::Color white = engine::getDarkened(engine::colors::WHITE, d);
    std::vector<engine::Color> stops;
    for (unsigned a : {255u, 255u, 255u, 204u, 153u, 102u, 51u, 0u}) stops.push_back((white & 0x00FFFFFFu) | (a << 24));
    engine::overlayVerticalGradient(*image, stops, engine::GradientDirection::BOTTOM_UP);
    loadImage(image);
    baseVel = 100.0 / w;
    // Hidden streaks are still drawn: without this the first gust would
    // flash at full alpha where the streak was made.
    setAlpha(0);
    kill();
}

void Wind::kill() {
    engine::Particle::kill();
    velocity.y = 0;
    exists = true;
    _timer = engine::G::random().floatIn(0, 2);
}

void Wind::spawn() {
    auto& random = engine::G::random();
    const auto& game = engine::G::game();
    const engine::Point scroll = engine::G::camera().scroll;
    setAlpha(0);
    _maxAlpha = random.floatIn(0.5, 1);
    const double nx = scroll.x + random.floatIn(-width, width + game.width());
    const double ny = scroll.y + random.floatIn(-height, height + game.height());
    reset(nx, ny);
    _maxTime = _timer = random.floatIn(0.2, 0.8);
    velocity.y = baseVel;
}

void Wind::update(double elapsed) {
    _timer -= elapsed;
    if (alive) {
        // A triangle: 0 as the gust starts, the peak half way, 0 at its end.
        // It is cut at 0 before the factors: on the last update the timer
        // has passed 0, and a negative factor (high above the clouds) would
        // otherwise turn the negative remainder into a faint streak that
        // stays on screen through the hidden pause.
        const double triangle = std::max(0.0, 1 - std::fabs(_timer / (_maxTime * 0.5) - 1));
        setAlpha(triangle * _maxAlpha * baseAlpha);
        if (_timer <= 0) kill();
    } else if (_timer <= 0) {
        spawn();
    }
    engine::Particle::update(elapsed);
}
