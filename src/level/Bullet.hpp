// A shot of the player, or a melee hit box. Level play reads what a shot did
// and whether it is the charged shot; the shots' flight is the player's gun.
#pragma once

#include "level/ObjBullet.hpp"

class Bullet : public ObjBullet {
public:
    using ObjBullet::ObjBullet;

    // 1 once the shot has hit something.
    int hit = 0;
    // 1 for the charged shot: more damage, and it breaks unbreakable blocks.
    int special = 0;
};
