/*
 * Steers a fish by setting its velocity before the base update moves it. A running dart timer
 * takes precedence over hunting; isInWater then chooses between swimming without gravity and one
 * leap under gravity. The collision callbacks take over at surfaces, turning the velocity along
 * them in water and starting the hops on land. _hitPlayerTimer, _justJumped and grounded_ carry
 * the state between steps, and phase() only reports it.
 */
#include "enemies/EnemyFish.hpp"

#include <cmath>

#include "engine/game.hpp"
#include "level/Level.hpp"
#include "level/Player.hpp"
#include "shell/Globals.hpp"

EnemyFish::EnemyFish(double X, double Y) : Enemy(X, Y, IMAGE, 1, 8, 8) {
    health = 5;
    width = 6;
    height = 5;
    offset = {2, 1};
    drag = {DRAG, DRAG};
    for (const char* name : {"normal", "jump", "attack", "idle"}) animation.add(name, {0, 1}, 10, false);
    animation.add("hurt", {2, 2}, 10, false);
    animation.add("dead", {2, 2, 2}, 8, false);
    animation.play("idle");
    setFacing(engine::side::LEFT);
    HeartChance = 0.2;
    // Comes last because it scales values set above, such as health.
    SetDifficulty();
}

// The order matters: a dart outranks the water test. grounded_ is cleared only in water, so the
// fish still counts as GROUNDED in mid-hop.
EnemyFish::Phase EnemyFish::phase() const {
    if (!alive) return Phase::DEAD;
    if (_hitPlayerTimer > 0) return Phase::DARTING;
    if (isInWater) return Phase::HUNTING;
    return grounded_ ? Phase::GROUNDED : Phase::LEAPING;
}

void EnemyFish::readPlayer() {
    if (Level::_p) _mp = Level::_p->getMidpoint();
}

void EnemyFish::facePlayer() {
    const double cx = centre().x;
    if (_mp.x > cx) setFacing(engine::side::RIGHT);
    else if (_mp.x < cx) setFacing(engine::side::LEFT);
}

void EnemyFish::headForPlayer() {
    facePlayer();
    const double cx = centre().x;
    if (_mp.x != cx) velocity.x = facing() == engine::side::RIGHT ? SIDEWAYS : -SIDEWAYS;
}

void EnemyFish::hunt() {
    const engine::Point c = centre();
    const int wobble = engine::G::random().intIn(-WOBBLE, WOBBLE);
    velocity = moveAngle(getAngle(c.x, c.y, _mp.x, _mp.y) + wobble, SWIM_SPEED);
    facePlayer();
}

void EnemyFish::dart(double elapsed) {
    // Tested before the countdown and repeated each step, so in water the fish moves for about
    // 0.17 s, then hangs still until hunt() resumes.
    if (_hitPlayerTimer < DART_STOP && isInWater) velocity = {0, 0};
    _hitPlayerTimer -= elapsed;
}

void EnemyFish::leap() {
    velocity.y = engine::G::random().floatIn(0, 100) < 50 ? LEAP_HIGH : LEAP_LOW;
    _justJumped = true;
    drag.x = AIR_DRAG;
    headForPlayer();
}

void EnemyFish::update(double elapsed) {
    // The steering runs on in a frozen game; only the base update (the
    // motion, the water test, the animation) stops.
    if (alive) {
        if (animation.finished()) animation.play("normal");
        readPlayer();
        if (_hitPlayerTimer > 0) dart(elapsed);
        else if (isInWater) hunt();
        if (isInWater) {
            acceleration.y = 0;
            _justJumped = false;
            grounded_ = false;
            drag.x = 0;
        } else {
            acceleration.y = GRAVITY;
            // _justJumped stays set until the fish is back in water, so later hops come from
            // hitFloor() alone.
            if (!_justJumped) leap();
        }
    } else if (animation.finished()) {
        exists = false;
    }
    Enemy::update(elapsed);
}

void EnemyFish::justHurtPlayer() {
    _hitPlayerTimer = DART_TIME;
    readPlayer();
    const engine::Point c = centre();
    const int wobble = engine::G::random().intIn(-WOBBLE, WOBBLE);
    // Subtracting 180 reverses the aim and can leave the usual range: -170 with a wobble of -15
    // gives -365, which wrapAngle folds back.
    velocity = moveAngle(engine::wrapAngle(getAngle(c.x, c.y, _mp.x, _mp.y) + wobble - 180), DART_SPEED);
}

void EnemyFish::slideAlongFloorOrCeiling() {
    // Adds the lost speed to the remaining direction: (-12, 16) becomes (-28, 0). A zero x counts
    // as rightward.
    velocity.x += (velocity.x < 0 ? -1 : 1) * std::fabs(velocity.y);
    velocity.y = 0;
}

void EnemyFish::hitCeiling() {
    if (isInWater) slideAlongFloorOrCeiling();
    Enemy::hitCeiling();
}

void EnemyFish::hitFloor() {
    if (isInWater) {
        slideAlongFloorOrCeiling();
    } else {
        // Stranded on dry ground: a hop toward the player.
        readPlayer();
        velocity.y = HOP;
        headForPlayer();
        grounded_ = true;
    }
    Enemy::hitFloor();
}

void EnemyFish::hitWall() {
    if (isInWater) {
        velocity.y += (velocity.y < 0 ? -1 : 1) * std::fabs(velocity.x);
        velocity.x = 0;
    }
    Enemy::hitWall();
}

void EnemyFish::kill() {
    if (!alive) return;
    if (_hurt_counter > 0) Globals::playSound(Globals::SOUND_EXPLOSION);
    velocity = {0, 0};
    Enemy::kill();
    animation.play("dead");
    // Set again after the base death so that update() keeps running and can remove the fish once
    // "dead" has finished.
    exists = true;
}
