// A bubble that the shark boss releases under water: it rises, and pops at
// the end of its animation or makes a splash where it leaves the water.
#pragma once

#include "engine/sprite.hpp"

class SharkBubble : public engine::Sprite {
public:
    static constexpr const char* GRAPHIC = "assets/images/shark_bubble.png";

    // Made dead, out of sight, ready to be reset.
    SharkBubble();

    // Releases the bubble up to 8 pixels from (X, Y) each way.
    void reset(double X, double Y) override;
    void update(double elapsed) override;
};
