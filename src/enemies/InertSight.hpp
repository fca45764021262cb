// The sight and attack fields of a scripted boss or boss piece: what the base
// class would use to see and attack the agent. They stay inert, since such an
// enemy switches Movement off, but they are set all the same, so that the
// enemy reads as a fighter to whatever inspects it.
#pragma once

#include "level/Enemy.hpp"

inline void setInertSight(Enemy& e) {
    e.attack_range = 5;
    e.attack_timer = 6.0;
    e.attack_ani_timer = 2.0;
    e.seeplayer_set = 2;
    e.min_range = 1;
    e.max_range = 20;
    e.sight_range = 10;
    e.mode_seeplayer = Enemy::Mode::CHASE;
    e.mode_noseeplayer = Enemy::Mode::WANDER;
}
