/*
 * Tunes a Fighter as a flying gunner and adds its own control of height. After each base update
 * exactly one of two steps runs: steer when see_player is set, drift when it is not. Both work
 * through velocity.y and acceleration.y, so each has to set the acceleration the other left
 * behind.
 */
#include "enemies/EnemyDrone.hpp"

#include "engine/game.hpp"
#include "engine/random.hpp"
#include "level/EnemyBullet.hpp"
#include "level/Level.hpp"
#include "level/Player.hpp"
#include "shell/Globals.hpp"

namespace {

const Fighter::Body BODY{"assets/images/enemy_drone.png", 16, 16, 1, 14, 11, {2, 1}, {-2, -3}, 50, 25};

const std::vector<Fighter::Anim> ANIMS{
    {"normal", {0, 1}, 10}, {"jump", {0, 1}, 10},  {"attack", {2, 3}, 6},
    {"idle", {0, 1}, 10},   {"hurt", {1, 4}, 10},  {"dead", {4, 4, 4}, 8},
};

const Fighter::Tuning TUNING{.health = 10,
                             .seen = Enemy::Mode::CHASE,
                             .unseen = Enemy::Mode::WANDER,
                             .sight_range = 10,
                             .min_range = 10,
                             .max_range = 80,
                             .attack_range = 10,
                             .attack_timer = 8,
                             .attack_ani_timer = 1,
                             .seeplayer_set = 4,
                             .HeartChance = 0.4};

}  // namespace

EnemyDrone::EnemyDrone(double X, double Y)
    : Fighter(X, Y, BODY, ANIMS, TUNING, {Globals::SOUND_EXPLOSION, true, 0}) {
    SetDifficulty();
}

void EnemyDrone::Attack() {
    Enemy::Attack();
    // Both shots share the horizontal speed. Over a full life of 0.67 s they cover about 47
    // pixels, the second ending some 10 lower.
    for (double vy : {0.0, SHOT_DIP}) {
        if (facingRight()) EnemyBullet::fire(x + 3, y + 6, SHOT_SPEED, vy, EnemyBullet::NORMAL, SHOT_LIFE, className());
        else EnemyBullet::fire(x - 5, y + 6, -SHOT_SPEED, vy, EnemyBullet::NORMAL, SHOT_LIFE, className());
    }
    Globals::playSound(Globals::SOUND_ESHOOT);
}

void EnemyDrone::update(double elapsed) {
    Fighter::update(elapsed);
    if (see_player) steer(elapsed);
    else drift(elapsed);
}

void EnemyDrone::steer(double elapsed) {
    // Removes the sag left by drift, which would otherwise pull against the steering.
    acceleration.y = 0;
    if (!Level::_p) return;
    const double target = Level::_p->y;
    // Equal heights change nothing, and speed already gained is kept, so the drone swings past the
    // agent's height and back.
    if (target > y) velocity.y += STEER * elapsed;
    if (y > target) velocity.y -= STEER * elapsed;
}

void EnemyDrone::drift(double elapsed) {
    acceleration.y = SAG;
    engine::Random& random = engine::G::random();
    // Half the steps do nothing, a quarter nudge up and a quarter down. On average that lifts by
    // 2.5 against a sag of 30, so it slowly sinks.
    if (random.floatIn(0, 100) >= 50) return;
    if (random.floatIn(0, 100) < 50) velocity.y -= NUDGE_UP * elapsed;
    else velocity.y += NUDGE_DOWN * elapsed;
}

// Subtracts instead of setting: a velocity.y of 20 becomes -40.
void EnemyDrone::hitFloor() { velocity.y -= FLOOR_KICK; }
