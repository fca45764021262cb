// A bubble of the start-up splash screen: its emitter launches it, and it
// zig-zags, reversing its sideways speed at a fixed rate, until the
// emitter's lifespan ends it.
#pragma once

#include <cstdint>

#include "engine/emitter.hpp"

class SplashBubble : public engine::Particle {
public:
    static constexpr const char* GRAPHIC = "assets/images/splash_bubbles.png";

    SplashBubble();

    // Seconds until the next change of direction.
    double _velTimer = 0;
    // Sideways speed, 10..100 px/s.
    std::int32_t _speed = 0;
    // Interval between changes of direction, 0.2..1 s.
    double _rate = 0;

    void onEmit() override;
    void update(double elapsed) override;
};
