// What the seven hazards of the rooms share: one hit point that nothing
// takes (not vulnerable), no heart, no sight, no facing of their own, and
// the same on both difficulties (none of them scales itself). Each class
// gives its look in a Look row: sheet, frames, box and flags.
#pragma once

#include <initializer_list>
#include <string>

#include "level/Enemy.hpp"

class Hazard : public Enemy {
public:
    struct Look {
        const char* image;
        int type;  // the kind number stored in Enemy::type
        int frameW, frameH;
        double boxW, boxH;
        // The image is drawn this many pixels left of the box.
        double offsetX;
        bool isStatic, harmless, weakhead, noWallCollide;
    };

protected:
    Hazard(double X, double Y, const Look& look);

    // Animations that only show frame 0 (at 30 per second, looped).
    void stillAnimations(std::initializer_list<const char*> names);
};
