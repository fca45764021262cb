/*
 * Builds a soldier from three constant tables handed to the Fighter base, and adds only the shot
 * it fires; sight, movement and the timing of attacks come from the base classes.
 */
#include "enemies/Enemy1.hpp"

#include "level/EnemyBullet.hpp"
#include "shell/Globals.hpp"

namespace {

const Fighter::Body BODY{"assets/images/enemy_foot.png", 12, 12, 1, 5, 11, {4, 1}, {0, -3}, 50, 420};

const std::vector<Fighter::Anim> ANIMS{
    {"normal", {0, 1, 2, 3}, 10}, {"jump", {2}, 30},     {"attack", {4, 0}, 6},
    {"idle", {0}, 30},            {"hurt", {1, 5}, 10},  {"dead", {5, 5, 5}, 8},
};

// attack_timer 8 lasts 1.33 s, so that clock drops 6 units a second, while SHOT_LIFE 2.5 lasts
// 0.83 s, 3 a second: equal numbers are not equal times.
const Fighter::Tuning TUNING{.health = 5,
                             .seen = Enemy::Mode::CHASE,
                             .unseen = Enemy::Mode::WANDER,
                             .sight_range = 12,
                             .min_range = 1,
                             .max_range = 20,
                             .attack_range = 7,
                             .attack_timer = 8,
                             .attack_ani_timer = 1.0,
                             .seeplayer_set = 2,
                             .HeartChance = 0.8};

}  // namespace

Enemy1::Enemy1(double X, double Y)
    : Fighter(X, Y, BODY, ANIMS, TUNING, {Globals::SOUND_DEATH, false, SOLDIER_HOP}) {
    SetDifficulty();
}

void Enemy1::Attack() {
    Enemy::Attack();
    // x is the left edge of the box whichever way it faces, hence 3 one way and -5 the other. At
    // 50 px/s for 0.83 s a shot covers about 42 pixels.
    if (facingRight()) EnemyBullet::fire(x + 3, y + 4, SHOT_SPEED, 0, EnemyBullet::NORMAL, SHOT_LIFE, className());
    else EnemyBullet::fire(x - 5, y + 4, -SHOT_SPEED, 0, EnemyBullet::NORMAL, SHOT_LIFE, className());
    Globals::playSound(Globals::SOUND_ESHOOT);
}
