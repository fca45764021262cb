/*
 * Sets up a bomb thrower on the Fighter base. Attack launches the bomb, and update reads the
 * attack counter to hold the thrower still just afterwards, so the throw and the stand share that
 * one clock.
 */
#include "enemies/EnemyBomber.hpp"

#include "level/EnemyBullet.hpp"
#include "shell/Globals.hpp"

namespace {

const Fighter::Body BODY{"assets/images/enemy_bomber.png", 12, 12, 2, 5, 11, {4, 1}, {0, -3}, 50, 420};

const std::vector<Fighter::Anim> ANIMS{
    {"normal", {0, 1, 2, 3}, 10}, {"jump", {2}, 30},    {"attack", {4, 5, 6}, 8},
    {"idle", {0}, 30},            {"hurt", {1, 7}, 10}, {"dead", {7, 7, 7}, 8},
};

// attack_timer is tied to THROW_STAND: from 10 down to 8 at 6 units a second is 0.33 s of
// standing. At 12 it would stand 0.67 s, at 8 or less not at all.
const Fighter::Tuning TUNING{.health = 6,
                             .seen = Enemy::Mode::CHASE,
                             .unseen = Enemy::Mode::WANDER,
                             .sight_range = 8,
                             .min_range = 2,
                             .max_range = 10,
                             .attack_range = 7,
                             .attack_timer = 10,
                             .attack_ani_timer = 1.0,
                             .seeplayer_set = 3,
                             .HeartChance = 0.5};

}  // namespace

EnemyBomber::EnemyBomber(double X, double Y)
    : Fighter(X, Y, BODY, ANIMS, TUNING, {Globals::SOUND_DEATH, true, SOLDIER_HOP}) {
    SetDifficulty();
}

void EnemyBomber::Attack() {
    Enemy::Attack();
    std::shared_ptr<EnemyBullet> bomb =
        facingRight() ? EnemyBullet::fire(x + 3, y + 4, BOMB_SPEED_X, BOMB_SPEED_Y, EnemyBullet::BOUNCY, BOMB_LIFE, className())
                      : EnemyBullet::fire(x - 5, y + 4, -BOMB_SPEED_X, BOMB_SPEED_Y, EnemyBullet::BOUNCY, BOMB_LIFE, className());
    // fire may return null, so gravity is set only on a real bomb. Starting at -20 against 180, it
    // climbs for 0.11 s, about a pixel, then drops.
    if (bomb) bomb->acceleration.y = BOMB_GRAVITY;
    Globals::playSound(Globals::SOUND_ESHOOT);
}

void EnemyBomber::update(double elapsed) {
    Fighter::update(elapsed);
    // Must follow the base update, which may set a walking speed. Only x is cleared, so a thrower
    // in the air still falls.
    if (attack_counter > THROW_STAND) velocity.x = 0;
}
