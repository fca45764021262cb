// A star of the rocket flight and of space: one or two pixels fixed on the
// screen whose alpha flickers between half and full of the backdrop's
// brightness factor.
#pragma once

#include "engine/emitter.hpp"

class Star : public engine::Particle {
public:
    Star();

    // Brightness factor, written by the rocket backdrop; 0 until it does.
    double baseAlpha = 0;
    // Seconds until the next change of alpha.
    double _flicker = 0;

    void update(double elapsed) override;
};
