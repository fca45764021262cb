// A wall tile that shots can break: an immovable 8x8 block with hit points
// and three looks for its damage. A hit shakes it for a moment and throws a
// puff of dust. Blocks of type 10 or more withstand ordinary shots.
#pragma once

#include "engine/sprite.hpp"
#include "level/ContactKind.hpp"

class Breakables : public engine::Sprite {
public:
    int contactKind() const override { return static_cast<int>(ContactKind::BLOCK); }
    static constexpr const char* IMAGE = "assets/images/tiles.png";

    Breakables(int X, int Y, int type);

    // The starting hit points; 10 or more: only special shots break it.
    int type = 1;
    int maxHealth = 1;
    // Rest position: the shake moves the block around it and every frame
    // without shaking puts it back.
    double sX = 0;
    double sY = 0;
    // Shake steps still to show (2 after a hit) and frames the current one is held.
    int _quakeCount = 0;
    int _qDelay = 0;
    // Horizontal drift of the rest position in pixels per second.
    double the_velocity = 0;

    // Only while alive and existing: shows the new damage look, starts the
    // shake, puffs dust and takes the damage (killed at 0 or less).
    void hurt(double damage) override;
    void update(double elapsed) override;
};
