// An exhaust flame of the rocket room: a 40-pixel ball of fire that waits
// hidden at its fire point until the view comes near, then plays its ten
// frames while drifting down and jittering sideways about its anchor, and
// starts again at the anchor each time the animation ends.
#pragma once

#include "engine/core.hpp"
#include "engine/emitter.hpp"

class RocketFire : public engine::Particle {
public:
    static constexpr const char* GRAPHIC = "assets/images/rocket-fire.png";

    // (X, Y): the fire point in room pixels; SpawnTimer: updates to wait
    // (counted only while the fire point is near the view) before the first
    // flame.
    RocketFire(double X, double Y, double SpawnTimer);

    // The flame's anchor, (X - 18, Y).
    engine::Point _basePos;
    // Updates left before the first flame.
    double _spawnTimer = 0;
    // Current horizontal offset from the anchor, a whole number -4..4.
    double _randX = 0;

    void update(double elapsed) override;
    // Starts a new flame at the anchor.
    void respawn();
};
