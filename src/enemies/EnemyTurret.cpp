/*
 * Runs the turret's pop-up cycle, deriving the current step from preShoot and vulnerable rather
 * than storing it. Attack() raises the box and loads the countdown; update() then takes one step
 * per call, through arming and fire() to lower(). Attack() and lower() must stay exact opposites,
 * or the turret would drift vertically with each cycle.
 */
#include "enemies/EnemyTurret.hpp"

#include "level/EnemyBullet.hpp"
#include "shell/Globals.hpp"

namespace {

// Lowered: the box is the bottom three rows of the cell.
const Fighter::Body BODY{"assets/images/turret.png", 8, 8, 4, 6, EnemyTurret::LOWERED_HEIGHT, {1, 5}, {1, 5}};

const std::vector<Fighter::Anim> ANIMS{
    {"idle", {0}, 30},
    {"attack", {1, 2, 3}, 6},
    {"hurt", {2, 4}, 10},
    {"dead", {4, 4, 4}, 8},
};

const Fighter::Tuning TUNING{.health = 4,
                             .seen = Enemy::Mode::IDLE,
                             .unseen = Enemy::Mode::IDLE,
                             .sight_range = 10,
                             .min_range = 0,
                             .max_range = 6,
                             .attack_range = 6,
                             .attack_timer = 12,
                             .attack_ani_timer = 6,
                             .seeplayer_set = 1,
                             .move_speed = 0,
                             .HeartChance = 0.7};

}  // namespace

EnemyTurret::EnemyTurret(double X, double Y)
    : Fighter(X, Y, BODY, ANIMS, TUNING, {Globals::SOUND_EXPLOSION, true, 0}) {
    // Out of reach until it pops up.
    vulnerable = false;
    SetDifficulty();
}

// The order of the tests matters: a positive preShoot would also pass the second one.
EnemyTurret::State EnemyTurret::state() const {
    if (preShoot > 0) return State::Arming;
    if (preShoot > AT_REST) return State::Firing;
    return vulnerable ? State::Fired : State::Lowered;
}

void EnemyTurret::Attack() {
    Enemy::Attack();
    if (preShoot > 0) return;
    preShoot = ARMING;
    vulnerable = true;
    // The box grows upward from its floor line to the whole cell.
    height = RAISED_HEIGHT;
    offset.y = 0;
    // Keeps the bottom edge fixed: a top at 45 with height 3 ends at 48, and so does a top at 40
    // with height 8.
    y -= SINK;
}

void EnemyTurret::update(double elapsed) {
    if (alive && exists) {
        switch (state()) {
            case State::Firing: fire(); break;
            // Only counts; the shot follows on the next update, when state() gives Firing.
            case State::Arming: preShoot.tick(elapsed); break;
            case State::Fired:
                if (animation.name() == "idle") lower();
                break;
            case State::Lowered: break;
        }
    }
    Fighter::update(elapsed);
}

void EnemyTurret::fire() {
    if (facingRight()) EnemyBullet::fire(x + width, y + 2, SHOT_SPEED, 0, EnemyBullet::NORMAL, SHOT_LIFE, className());
    else EnemyBullet::fire(x, y + 2, -SHOT_SPEED, 0, EnemyBullet::NORMAL, SHOT_LIFE, className());
    Globals::playSound(Globals::SOUND_ESHOOT);
    // Without this reset Firing would hold and a shot would leave on every update.
    preShoot = AT_REST;
}

void EnemyTurret::lower() {
    height = LOWERED_HEIGHT;
    offset.y = SINK;
    vulnerable = false;
    y += SINK;
}
