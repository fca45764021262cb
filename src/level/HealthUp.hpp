// The heart a killed enemy may drop: it sinks half a pixel, then rests until
// the agent touches it (one heart back, up to the maximum).
#pragma once

#include "engine/sprite.hpp"
#include "level/ContactKind.hpp"

class HealthUp : public engine::Sprite {
public:
    int contactKind() const override { return static_cast<int>(ContactKind::HEART); }
    static constexpr const char* IMAGE = "assets/images/healing.png";

    // X, Y: the killed enemy's horizontal centre and top; the heart is centred on X.
    HealthUp(int X, int Y);

    // A taken heart that is still showing disappears once its animation ends.
    void update(double elapsed) override;
};
