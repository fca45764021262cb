/*
 * Supplies the body, animations and tuning that Fighter runs on, and adds only the volley. When an
 * attack starts, the base handles it first, then the whole fan leaves in the same step from the
 * side the robot faces.
 */
#include "enemies/EnemyRobot.hpp"

#include "level/EnemyBullet.hpp"
#include "shell/Globals.hpp"

namespace {

const Fighter::Body BODY{"assets/images/enemy_robot.png", 16, 16, 3, 6, 15, {2, 1}, {-2, -3}, 10, 420};

const std::vector<Fighter::Anim> ANIMS{
    {"normal", {0, 1, 2, 3}, 8}, {"jump", {2}, 30},    {"attack", {4, 5}, 6},
    {"idle", {0}, 30},           {"hurt", {2, 6}, 10}, {"dead", {6, 6, 6}, 8},
};

// attack_timer counts six units a second, so 8 gives the 1.33 s between volleys.
const Fighter::Tuning TUNING{.health = 12,
                             .seen = Enemy::Mode::IDLE,
                             .unseen = Enemy::Mode::WANDER,
                             .sight_range = 8,
                             .min_range = 2,
                             .max_range = 10,
                             .attack_range = 8,
                             .attack_timer = 8,
                             .attack_ani_timer = 1.0,
                             .seeplayer_set = 2,
                             .move_speed = 30,
                             .move_change = 5,
                             .wander_stop = 10,
                             .wander_left = 45,
                             .wander_right = 45,
                             .HeartChance = 0.4};

}  // namespace

EnemyRobot::EnemyRobot(double X, double Y)
    : Fighter(X, Y, BODY, ANIMS, TUNING, {Globals::SOUND_EXPLOSION, true, SOLDIER_HOP}) {
    SetDifficulty();
}

void EnemyRobot::Attack() {
    Enemy::Attack();
    // Horizontal speed is the same for each shot, so vy alone sets the slope: 8 against 50 is
    // about 9 degrees down, -32 about 33 degrees up.
    for (double vy : FAN) {
        if (facingRight()) EnemyBullet::fire(x + 3, y + 5, SHOT_SPEED, vy, EnemyBullet::NORMAL, SHOT_LIFE, className());
        else EnemyBullet::fire(x - 5, y + 5, -SHOT_SPEED, vy, EnemyBullet::NORMAL, SHOT_LIFE, className());
    }
    // Outside the loop, so six shots make one sound.
    Globals::playSound(Globals::SOUND_ESHOOT);
}
