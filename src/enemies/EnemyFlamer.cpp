/*
 * Runs a flame attack on one countdown, shooting, laid over the base trooper's behaviour. Attack()
 * fills it, phase() splits it into flames and standing, and update() drains it after the base
 * update, so that standing still overrides the movement the base chose.
 */
#include "enemies/EnemyFlamer.hpp"

#include "engine/game.hpp"
#include "engine/random.hpp"
#include "level/EnemyBullet.hpp"
#include "shell/Globals.hpp"

namespace {

const Fighter::Body BODY{"assets/images/enemy_flamer.png", 12, 12, 1, 8, 11, {2, 1}, {-2, -3}, 50, 420};

const std::vector<Fighter::Anim> ANIMS{
    {"normal", {0, 1, 2, 3}, 10}, {"jump", {2}, 10},    {"attack", {4, 4, 4, 0}, 6},
    {"idle", {0}, 10},            {"hurt", {1, 5}, 10}, {"dead", {5, 5, 5}, 8},
};

const Fighter::Tuning TUNING{.health = 6,
                             .seen = Enemy::Mode::CHASE,
                             .unseen = Enemy::Mode::WANDER,
                             .sight_range = 10,
                             .min_range = 1,
                             .max_range = 5,
                             .attack_range = 2,
                             .attack_timer = 10,
                             .attack_ani_timer = 3.0,
                             .seeplayer_set = 2,
                             .HeartChance = 0.6};

}  // namespace

EnemyFlamer::EnemyFlamer(double X, double Y)
    : Fighter(X, Y, BODY, ANIMS, TUNING, {Globals::SOUND_DEATH, false, SOLDIER_HOP}) {
    // Runs after the Fighter constructor has taken in TUNING, since it scales those values.
    SetDifficulty();
}

void EnemyFlamer::flameShot(double X, double Y, double VX, double VY, const std::string& Shooter) {
    EnemyBullet::fire(X, Y, VX, VY, EnemyBullet::FLAME, FLAME_LIFE, Shooter);
}

// The bounds are strict: exactly 2 s left is already Resting, and a countdown that ends slightly
// below 0 is Off.
EnemyFlamer::Phase EnemyFlamer::phase() const {
    if (shooting > REST_TIME) return Phase::Spraying;
    if (shooting > 0) return Phase::Resting;
    return Phase::Off;
}

void EnemyFlamer::Attack() {
    Enemy::Attack();
    shooting = ATTACK_TIME;
    // Clears any wait left from an earlier attack, so the next spray() fires at once.
    _shootDelay = 0;
}

void EnemyFlamer::update(double elapsed) {
    Fighter::update(elapsed);
    // The base update may have ended its life, and a dead flamer must not go on firing.
    if (!alive) return;
    switch (phase()) {
        case Phase::Spraying: spray(elapsed); break;
        case Phase::Resting: rest(elapsed); break;
        case Phase::Off: break;  // the base movement rules
    }
}

void EnemyFlamer::spray(double elapsed) {
    // Spraying also stands still and uses up the same countdown.
    rest(elapsed);
    if (_shootDelay > 0) {
        // The step that takes the delay to 0 or below still returns. With steps of 0.03 s it goes
        // 0.1, 0.04, -0.02, and the third step fires.
        _shootDelay -= 2 * elapsed;
        return;
    }
    const double vy = engine::G::random().intIn(8, 16);
    if (facingRight()) flameShot(x + 5, y + 4, FLAME_SPEED, vy, className());
    else flameShot(x - 4, y + 4, -FLAME_SPEED, vy, className());
    _shootDelay = FLAME_DELAY;
}

void EnemyFlamer::rest(double elapsed) {
    shooting -= elapsed;
    current_action = ACTION_STAND;
    velocity.x = 0;
}
