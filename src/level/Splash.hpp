// The splash drawn where something breaks the water's surface: twelve frames
// in 0.375 s, then dead and free for the splash layer to recycle.
#pragma once

#include "engine/emitter.hpp"

class Splash : public engine::Particle {
public:
    static constexpr const char* GRAPHIC = "assets/images/splash.png";

    Splash();

    // Revives and places the splash and plays it from its first frame.
    void reset(double x, double y) override;
    void update(double elapsed) override;
};
