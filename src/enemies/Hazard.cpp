/*
 * Fills the base enemy's fields from a Look row and from fixed values that hazards share.
 */
#include "enemies/Hazard.hpp"

Hazard::Hazard(double X, double Y, const Look& look)
    : Enemy(X, Y, look.image, look.type, look.frameW, look.frameH) {
    health = 1;
    vulnerable = false;
    changeface = false;
    isStatic = look.isStatic;
    harmless = look.harmless;
    weakhead = look.weakhead;
    noWallCollide = look.noWallCollide;
    width = look.boxW;
    height = look.boxH;
    offset = {look.offsetX, 0};
    HeartChance = 0;
    sight_range = -1;
}

void Hazard::stillAnimations(std::initializer_list<const char*> names) {
    // Switching between these names leaves the picture unchanged, since each holds frame 0 alone.
    for (const char* name : names) animation.add(name, {0}, 30, true);
}
