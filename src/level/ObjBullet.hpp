// The base of every projectile: a sprite that is told on which axis it
// touched a wall just before the level pushes the two apart.
#pragma once

#include <string>

#include "engine/sprite.hpp"

class ObjBullet : public engine::Sprite {
public:
    enum class Axes { X, Y, XY };

    explicit ObjBullet(double X = 0, double Y = 0, const std::string& SimpleGraphic = "")
        : engine::Sprite(X, Y, SimpleGraphic) {}

    // The projectile's own reaction to a wall; nothing here.
    virtual void preCollide(Axes axes) { (void)axes; }
};
