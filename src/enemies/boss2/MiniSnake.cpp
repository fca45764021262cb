#include "enemies/boss2/MiniSnake.hpp"

#include "engine/game.hpp"
#include "engine/random.hpp"
#include "level/Level.hpp"
#include "level/Player.hpp"
#include "shell/Globals.hpp"

namespace {

// Chance in percent, per update after the first second, that a baby stops
// flying out and starts homing.
constexpr double TURN_CHANCE = 75;
// How far a homing baby wavers off the straight line to the agent.
constexpr int WAVER = 15;

}  // namespace

MiniSnake::MiniSnake(double X, double Y, double Angle) : Enemy(X, Y, IMAGE, 0, 8, 8) {
    health = HEALTH;
    width = 8;
    height = 8;
    setFacing(engine::side::LEFT);
    changeface = false;
    angle = -Angle;
    velocity = moveAngle(Angle, BIRTH_SPEED);
    animation.add("normal", {0, 1}, 10, false);
    animation.add("jump", {0, 1}, 10, false);
    animation.add("attack", {0, 1}, 6, false);
    animation.add("idle", {0, 1}, 10, false);
    animation.add("hurt", {0, 3}, 10, false);
    animation.add("dead", {3, 3, 3}, 5, false);
    animation.play("normal");
    HeartChance = 0.6;
    noWallCollide = true;
    SetDifficulty();
}

void MiniSnake::respawn(double X, double Y, double Angle) {
    reset(X, Y);
    health = REVIVED_HEALTH;
    angle = -Angle;
    visible = true;
    setFacing(engine::side::RIGHT);
    _timer = 0;
    _justBorn = true;
    // Flipped vertically against a new baby's flight.
    const engine::Point p = moveAngle(Angle, REVIVED_SPEED);
    velocity = {p.x, -p.y};
    animation.play("normal");
}

void MiniSnake::update(double elapsed) {
    if (Globals::Freeze) return;
    if (!alive || !exists) {
        if (animation.finished()) animation.play("normal");
        return;
    }
    if (_justBorn) {
        // Keeps its birth velocity (what the base movement leaves of it).
        if (_timer > BIRTH_TIME && engine::G::random().chance(TURN_CHANCE)) _justBorn = false;
        else _timer += elapsed;
    } else if (Level::_p) {
        const engine::Point me = getMidpoint();
        const engine::Point target = Level::_p->getMidpoint();
        const double heading = getAngle(me.x, me.y, target.x, target.y) + engine::G::random().intIn(-WAVER, WAVER);
        velocity = moveAngle(heading, HOMING_SPEED);
        angle = -heading;
    }
    Enemy::update(elapsed);
}

void MiniSnake::kill() {
    if (!alive) return;
    velocity = {0, 0};
    Enemy::kill();
    animation.play("hurt");
    // Gone at once, free for a later wave.
    exists = false;
}
