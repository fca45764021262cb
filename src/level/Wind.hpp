// A wind streak of the rocket flight: a thin vertical line, bright at its
// lower end and fading upwards, that shows for a short gust somewhere in or
// around the view while it falls, then hides for a while and starts again.
// It keeps existing while hidden so that its own update restarts it.
#pragma once

#include "engine/emitter.hpp"

class Wind : public engine::Particle {
public:
    Wind();

    // Brightness factor, written by the rocket backdrop.
    double baseAlpha = 1.0;
    // Peak alpha and length of the current gust.
    double _maxAlpha = 0;
    double _maxTime = 0;
    // Seconds left in the current phase (hidden or gust).
    double _timer = 0;
    // Downward speed: 100 px/s divided by the streak's width.
    double baseVel = 0;

    // Hides the streak for 0 to 2 s; it stays existing so it keeps counting.
    void kill() override;
    void update(double elapsed) override;
    // Starts a gust somewhere in or just around the view.
    void spawn();
};
