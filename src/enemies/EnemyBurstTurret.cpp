/*
 * Sets up a fixed turret from the body, animation and tuning tables it passes to Fighter, and adds
 * only an Attack that sends one shot along each FAN angle at equal speed.
 */
#include "enemies/EnemyBurstTurret.hpp"

#include <cmath>
#include <numbers>

#include "level/EnemyBullet.hpp"
#include "shell/Globals.hpp"

namespace {

const Fighter::Body BODY{"assets/images/spread_turret.png", 8, 8, 4, 8, 8, {0, 0}, {0, 0}};

const std::vector<Fighter::Anim> ANIMS{
    {"idle", {0, 1, 2, 3}, 6},
    {"attack", {0, 1, 2, 3}, 6},
    {"hurt", {4, 4}, 10},
    {"dead", {4, 4, 4}, 8},
};

// Both modes are IDLE and move_speed is 0, so seeing the agent never sets it moving. The
// attack_timer of 10 is the 1.67 s between fans.
const Fighter::Tuning TUNING{.health = 12,
                             .seen = Enemy::Mode::IDLE,
                             .unseen = Enemy::Mode::IDLE,
                             .sight_range = 20,
                             .min_range = 0,
                             .max_range = 10,
                             .attack_range = 10,
                             .attack_timer = 10,
                             .attack_ani_timer = 6,
                             .seeplayer_set = 1,
                             .move_speed = 0,
                             .HeartChance = 0.5};

}  // namespace

// The dome is a machine like the others: it goes up in the same smoke.
EnemyBurstTurret::EnemyBurstTurret(double X, double Y)
    : Fighter(X, Y, BODY, ANIMS, TUNING, {Globals::SOUND_DEATH, true, 0}) {
    SetDifficulty();
}

void EnemyBurstTurret::Attack() {
    Enemy::Attack();
    // At 225 degrees both parts are 50 x -0.707, about -35, so the shot goes up and left.
    for (double degrees : FAN) {
        // (SHOT_SPEED, 0) turned by the angle, y down on screen.
        const double a = degrees * std::numbers::pi / 180;
        EnemyBullet::fire(x + width / 2, y + height / 2, SHOT_SPEED * std::cos(a), SHOT_SPEED * std::sin(a),
                          EnemyBullet::NORMAL, SHOT_LIFE, className());
    }
    // Outside the loop, so a whole fan makes one sound.
    Globals::playSound(Globals::SOUND_ESHOOT);
}
