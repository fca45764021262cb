#include "enemies/EnemyBoss1.hpp"

#include "enemies/DeathSparks.hpp"
#include "engine/camera.hpp"
#include "engine/emitter.hpp"
#include "engine/game.hpp"
#include "engine/group.hpp"
#include "level/EnemyBullet.hpp"
#include "level/Level.hpp"
#include "shell/Globals.hpp"

namespace {

using State = EnemyBoss1::State;

constexpr double SHAKE = 0.005;
constexpr double SHAKE_TIME = 0.25;
constexpr double ENTRANCE_SHAKE_TIME = 0.5;
// Sinking and surfacing take this long; the entrance holds the agent for
// ENTRANCE_END and lets the boss be hit from ENTRANCE_RISE on.
constexpr double TURN_TIME = 0.25;
constexpr double ENTRANCE_RISE = 1.0;
constexpr double ENTRANCE_END = 2.0;

// The fight's hit box and frame offset, and the offset under the floor.
constexpr double BOX_W = 50, BOX_H = 34;
constexpr double OFFSET_X = 7, OFFSET_Y = 32;
constexpr double UNDER_OFFSET_Y = 53;

// Bombs leave from above the snout, (BOMB_FRONT, BOMB_RISE) from the box's
// top-left when facing right, at (shots thrown + 1) x 10 pixels per second
// forward and 60 up, and fall in an arc.
constexpr double BOMB_FRONT = 45;
constexpr double BOMB_RISE = -12;
constexpr double BOMB_STEP = 10;
constexpr double BOMB_UP = -60;
constexpr double BOMB_GRAVITY = 200;
constexpr double BOMB_LIFE = 7.0;

constexpr double DEATH_FLASH = 3.0;

}  // namespace

const char* EnemyBoss1::stateName(State s) {
    switch (s) {
        case State::FirstVolley: return "FirstVolley";
        case State::SecondVolley: return "SecondVolley";
        case State::Sink: return "Sink";
        case State::UnderFloor: return "UnderFloor";
        case State::MoveUnder: return "MoveUnder";
        case State::Surface: return "Surface";
        case State::Entrance: return "Entrance";
    }
    return "?";
}

EnemyBoss1::EnemyBoss1(double X, double Y)
    : Enemy(X, Y, IMAGE, 1, 64, 64), machine("EnemyBoss1", State::Entrance, &EnemyBoss1::stateName) {
    health = HEALTH;
    x += OFFSET_X;
    width = BOX_W;
    height = BOX_H;
    offset = {OFFSET_X, OFFSET_Y};
    x += offset.x - 4;
    y += offset.y - 4;
    drag.x = 0;
    acceleration.y = 0;

    animation.add("normal", {0}, 10);
    animation.add("down", {5, 6, 7, 8}, 15);
    animation.add("up", {8, 7, 6, 5}, 15);
    animation.add("up2", {8, 7, 6, 5}, 4);
    animation.add("down_attack", {9, 10, 11}, 6);
    animation.add("jump", {2}, 30);
    animation.add("attack", {1, 2, 3}, 10);
    animation.add("idle", {0}, 30);
    animation.add("hurt", {0, 4}, 10);
    animation.add("dead", {0, 4, 0, 4, 4, 4, 4, 4}, 5, false);
    attack_range = 5;
    animation.play("idle");
    // Inert: Movement is scripted, but these are the beast's sight all the same.
    mode_seeplayer = Mode::CHASE;
    mode_noseeplayer = Mode::WANDER;
    setFacing(engine::side::LEFT);
    seeplayer_set = 2;
    attack_timer = ATTACK_TIMER;
    min_range = 1;
    max_range = 20;
    attack_ani_timer = 2;
    sight_range = 10;
    HeartChance = 0;
    weakhead = false;
    isBoss = true;

    _sparks = makeDeathSparks(0);
    noWallCollide = true;
    SetDifficulty(true);
}

bool EnemyBoss1::onFloor() const { return machine.in(State::FirstVolley) || machine.in(State::SecondVolley); }

int EnemyBoss1::Movement(double) { return 0; }

void EnemyBoss1::update(double elapsed) {
    // A finished death hides the boss even in a frozen game, where the base
    // does nothing.
    if (playOutDeath(elapsed)) return;
    Globals::setBossHealth(health);
    _hurt_counter.tick(elapsed);

    machine.runInOrder({State::Sink, State::UnderFloor, State::MoveUnder, State::Surface, State::Entrance},
                       [&](State s) { runState(s, elapsed); });

    // The attack clock runs in every state; bombs only leave on the floor,
    // so the first one of a volley leaves as soon as the boss is back up.
    attack_counter.tick(elapsed);
    if (attack_counter <= 0 && onFloor()) Attack();
    else attack_counter.tick(elapsed);

    Animate();
    Enemy::update(elapsed);
}

void EnemyBoss1::runState(State s, double elapsed) {
    switch (s) {
        case State::Sink: sink(elapsed); break;
        case State::UnderFloor: underFloor(elapsed); break;
        case State::MoveUnder: moveUnder(elapsed); break;
        case State::Surface: surface(elapsed); break;
        case State::Entrance: entrance(elapsed); break;
        case State::FirstVolley:
        case State::SecondVolley: break;  // the attack clock throws the bombs
    }
}

void EnemyBoss1::sink(double elapsed) {
    vulnerable = false;
    if (machine.entering()) engine::G::camera().shake(SHAKE, SHAKE_TIME);
    machine.advance(elapsed);
    animation.play("down");
    if (machine.time > TURN_TIME) machine.enter(State::UnderFloor);
}

void EnemyBoss1::underFloor(double elapsed) {
    animation.play("down_attack");
    vulnerable = false;
    if (machine.entering()) {
        // Only the crest stays above the snow: a strip of the box's width.
        offset.y = UNDER_OFFSET_Y;
        y += SINK_DEPTH;
        height = STRIP_HEIGHT;
    }
    machine.advance(elapsed);
    if (machine.time > DIG_TIME) machine.enter(State::MoveUnder);
}

void EnemyBoss1::moveUnder(double elapsed) {
    animation.play("down_attack");
    vulnerable = false;
    if (machine.entering()) velocity.x = facingRight() ? DIG_SPEED : -DIG_SPEED;
    machine.advance(elapsed);
    if (machine.time > DIG_TIME) {
        setFacing(facingRight() ? engine::side::LEFT : engine::side::RIGHT);
        machine.enter(State::Surface);
        velocity.x = 0;
    }
}

void EnemyBoss1::surface(double elapsed) {
    vulnerable = true;
    if (machine.entering()) {
        y -= SINK_DEPTH;
        offset.y = OFFSET_Y;
        height = BOX_H;
        engine::G::camera().shake(SHAKE, SHAKE_TIME);
    }
    machine.advance(elapsed);
    animation.play("up");
    if (machine.time > TURN_TIME) machine.enter(State::FirstVolley);
}

void EnemyBoss1::entrance(double elapsed) {
    if (machine.entering()) {
        vulnerable = false;
        Globals::PFreeze = true;
        visible = false;
    }
    machine.advance(elapsed);
    if (machine.time > ENTRANCE_RISE && machine.time < ENTRANCE_END) {
        // Rising out of the snow, shaking the ground all the way.
        engine::G::camera().shake(SHAKE, ENTRANCE_SHAKE_TIME);
        animation.play("up2");
        visible = true;
        vulnerable = true;
    } else if (machine.time > ENTRANCE_END) {
        machine.enter(State::FirstVolley);
        Globals::PFreeze = false;
    }
}

void EnemyBoss1::Animate() {
    if (!onFloor()) return;
    if (_hurt_counter > 0) animation.play("hurt");
    else if (attack_counter > attack_timer - attack_ani_timer) animation.play("attack");
}

void EnemyBoss1::Attack() {
    Enemy::Attack();
    if (++_shot_count >= BOMBS_PER_VOLLEY) {
        _shot_count = 0;
        if (health < LOW_HEALTH) {
            machine.enter(State::Sink);
            attack_timer = LOW_ATTACK_TIMER;
        } else {
            machine.enter(machine.in(State::FirstVolley) ? State::SecondVolley : State::Sink);
        }
    }
    // The ninth bomb, which ends the volley, is the slowest: the count is
    // already back at 0.
    const double speed = (_shot_count + 1) * BOMB_STEP;
    std::shared_ptr<EnemyBullet> bomb =
        facingRight() ? EnemyBullet::fire(x + BOMB_FRONT, y + BOMB_RISE, speed, BOMB_UP, EnemyBullet::NORMAL, BOMB_LIFE, className())
                      : EnemyBullet::fire(x, y + BOMB_RISE, -speed, BOMB_UP, EnemyBullet::NORMAL, BOMB_LIFE, className());
    if (bomb) bomb->acceleration.y = BOMB_GRAVITY;
    Globals::playSound(Globals::SOUND_ESHOOT);
}

void EnemyBoss1::kill() {
    if (!alive) return;
    if (_hurt_counter > 0) Globals::playSound(Globals::SOUND_BIGEXPLOSION);
    if (health > 0) {
        // Killed without being worn down: no show, but the fight is over.
        Enemy::kill();
        Globals::bossDefeated();
        return;
    }
    engine::G::camera().flash(0xFFFFFFFF, DEATH_FLASH);
    if (_sparks) {
        _sparks->setPosition(x + width * 0.5, y + height * 0.5);
        _sparks->start(true);
    }
    velocity = {0, 0};
    animation.play("dead");
    Enemy::kill();
    // The death animation stays on screen; update hides the boss when it ends.
    exists = true;
    if (Level::lyrBullets) Level::lyrBullets->forEachAlive([](engine::Basic& shot) { shot.kill(); });
    Globals::bossDefeated();
}

void EnemyBoss1::onDestroy() {
    if (_sparks) _sparks->destroy();
    _sparks.reset();
    Enemy::onDestroy();
}
