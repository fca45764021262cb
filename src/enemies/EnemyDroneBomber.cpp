/*
 * Sets up a Fighter that paces in the air whether or not it sees the agent, and overrides Attack
 * to release one falling bomb.
 */
#include "enemies/EnemyDroneBomber.hpp"

#include "level/EnemyBullet.hpp"
#include "shell/Globals.hpp"

namespace {

const Fighter::Body BODY{"assets/images/enemy_drone_bomber.png", 16, 16, 8, 14, 16, {1, 0}, {-3, -4}, 50, 0};

const std::vector<Fighter::Anim> ANIMS{
    {"normal", {0, 1, 2}, 10}, {"jump", {0, 1, 2}, 10}, {"attack", {3, 4, 5}, 6},
    {"idle", {0, 1, 2}, 10},   {"hurt", {1, 6}, 10},    {"dead", {6, 6, 6}, 8},
};

// attack_range below 0: it bombs whenever its clock runs out.
const Fighter::Tuning TUNING{.health = 8,
                             .seen = Enemy::Mode::PACE,
                             .unseen = Enemy::Mode::PACE,
                             .sight_range = 10,
                             .min_range = 10,
                             .max_range = 80,
                             .attack_range = -1,
                             .attack_timer = 4,
                             .attack_ani_timer = 1,
                             .seeplayer_set = 0,
                             .HeartChance = 0.2};

}  // namespace

EnemyDroneBomber::EnemyDroneBomber(double X, double Y)
    : Fighter(X, Y, BODY, ANIMS, TUNING, {Globals::SOUND_EXPLOSION, true, 0}) {
    // The small downward speed starts the flight off moving vertically as well as along its pacing
    // line.
    velocity.y = 10;
    pace_range = 4;
    flying = true;
    SetDifficulty();
}

void EnemyDroneBomber::Attack() {
    Enemy::Attack();
    // The sideways speed opposes the facing: a bomber facing right drops its bomb at -15.
    auto bomb = EnemyBullet::fire(x + 8, y + 15, facingRight() ? -BOMB_DRIFT : BOMB_DRIFT, BOMB_SPEED_Y,
                                  EnemyBullet::NORMAL, BOMB_LIFE, className());
    // fire takes no acceleration, so gravity is put on the bullet it returns, and a null result is
    // skipped. After half a second a bomb has fallen 40 x 0.5 + 280 x 0.25 / 2 = 55 pixels.
    if (bomb) bomb->acceleration.y = BOMB_GRAVITY;
    Globals::playSound(Globals::SOUND_ESHOOT);
}
