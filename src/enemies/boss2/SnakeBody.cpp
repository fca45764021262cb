#include "enemies/boss2/SnakeBody.hpp"

#include "enemies/boss2/EnemyBoss2.hpp"
#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"

namespace {

// Between two placements by the head a segment drifts by a hair.
constexpr double DRIFT = 0.1;
constexpr int DEATH_SPEED = 100;
// A hit on a segment passes this share of its damage to the head.
constexpr double SHARE = 0.5;
// Hurt time of a segment: it only shows the hit, it never protects.
constexpr double HURT_SHOWN = 1.0;

}  // namespace

SnakeBody::SnakeBody(double X, double Y) : Enemy(X, Y, IMAGE, 1, 22, 22) {
    x = X;
    y = Y;
    setFacing(engine::side::RIGHT);
    noWallCollide = true;
    isSnakeBoss = true;
    visible = true;
    width = 14;
    height = 14;
    offset = {4, 4};
    animation.add("normal", {0}, 10, false);
    animation.add("idle", {0}, 10, false);
    animation.add("hurt", {1}, 10, false);
    animation.add("dead", {1, 1, 1, 1, 1}, 1, false);
    animation.play("normal");
    health = 1;
    HeartChance = 0;
    weakhead = false;
}

int SnakeBody::Movement(double) { return 0; }

void SnakeBody::update(double elapsed) {
    // Dying: the base plays the death out and then hides the segment.
    if (!alive) {
        Enemy::update(elapsed);
        return;
    }
    if (createTimer > 0) createTimer -= elapsed;
    if (engine::G::random().floatIn(0, 100) < 50) velocity = {DRIFT, DRIFT};
    else velocity = {-DRIFT, -DRIFT};
    _hurt_counter.tick(elapsed);
    animation.play(_hurt_counter > 0 ? "hurt" : "normal");
    Enemy::update(elapsed);
}

void SnakeBody::hurt(double Damage) {
    // None of the head's own guards apply: the body always passes the
    // damage on, even while the head's hurt time runs. At 0 the head takes
    // one more hit of its own, which kills it unless that hurt time still
    // protects it.
    if (auto head = body.get()) {
        head->health -= Damage * SHARE;
        if (head->health <= 0) head->hurt(1);
    }
    // The segment only shows the hit: its own health never changes, and a
    // hit on the body never fills the melee agent's meter.
    _hurt_counter = HURT_SHOWN;
}

void SnakeBody::kill() {
    if (!alive) return;
    auto head = body.get();
    if (head && head->health <= 0) {
        // The head's death: the segment flies apart (and is destroyed by the
        // head right after).
        engine::Random& random = engine::G::random();
        const int vx = random.intIn(-DEATH_SPEED, DEATH_SPEED);
        const int vy = random.intIn(-DEATH_SPEED, DEATH_SPEED);
        velocity = {double(vx), double(vy)};
        Enemy::kill();
        animation.play("dead");
        exists = true;
        return;
    }
    Enemy::kill();
}

void SnakeBody::chew() {
    auto head = body.get();
    if (head && head->machine.in(EnemyBoss2::State::Entrance)) return;
    createRocks();
    Enemy::hitWall();
}

void SnakeBody::createRocks() {
    auto head = body.get();
    if (!head || createTimer > 0 || !isOnScreen(engine::G::camera())) return;
    createTimer = DEBRIS_TIME;
    const engine::Point c = getMidpoint();
    head->debrisAt(c.x, c.y, DEBRIS_CHUNKS);
}

void SnakeBody::onDestroy() {
    body.reset();
    Enemy::onDestroy();
}
