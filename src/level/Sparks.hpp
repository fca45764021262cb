// A burst of ten bright flecks where a shot hits a wall or an enemy; they
// fade as they fly and are gone after 0.15 s.
#pragma once

#include "engine/emitter.hpp"

class Sparks : public engine::Emitter {
public:
    static constexpr const char* IMAGE = "assets/images/sparks.png";

    // Bursts at once at (X, Y), room pixels.
    Sparks(double X, double Y);
    // Bursts again at (x, y).
    void spawn(double x, double y);
};
