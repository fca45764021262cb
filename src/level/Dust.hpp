// A puff of twenty grains of rubble from a hit block; they fall and are gone
// after 0.45 s.
#pragma once

#include "engine/emitter.hpp"

class Dust : public engine::Emitter {
public:
    static constexpr const char* IMAGE = "assets/images/break_dust.png";

    // Bursts at once at (X, Y), room pixels.
    Dust(double X, double Y);
    // Bursts again at (x, y).
    void spawn(double x, double y);
};
