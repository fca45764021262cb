// An enemy's shot. Level play marks it when it hits the player and kills it.
#pragma once

#include "level/ObjBullet.hpp"

class EnemyBullet : public ObjBullet {
public:
    using ObjBullet::ObjBullet;

    // 1 once the shot has hit the player.
    int hit = 0;
};
