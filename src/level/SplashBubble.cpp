/*
 * Gives each emitted bubble a random frame and a sideways speed that update reverses at a fixed
 * interval.
 */
#include "level/SplashBubble.hpp"

#include "engine/game.hpp"

SplashBubble::SplashBubble() { loadGraphic(GRAPHIC, true, 8, 8); }

void SplashBubble::onEmit() {
    auto& random = engine::G::random();
    animation.randomFrame(random);
    _speed = random.intIn(10, 100);
    velocity.x = random.floatIn(0, 100) < 50 ? _speed : -_speed;
    _rate = _velTimer = random.floatIn(0.2, 1);
}

void SplashBubble::update(double elapsed) {
    if (alive) {
        _velTimer -= elapsed;
        if (_velTimer <= 0) {
            velocity.x = -velocity.x;
            // Restarting from _rate drops any overshoot, so one update turns the bubble at most
            // once.
            _velTimer = _rate;
        }
    }
    engine::Particle::update(elapsed);
}
