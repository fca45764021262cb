/*
 * Carries a shot from the pool through its flight to its end. fire takes it from the level's
 * bullet layer and respawn starts it. From then on update runs its life down, while preCollide
 * turns the touched sides into a bounce or an end. Running out of life and hitting something both
 * finish in kill, which ends the after-image too.
 */
#include "level/EnemyBullet.hpp"

#include "engine/group.hpp"
#include "level/Level.hpp"
#include "level/Trail.hpp"
#include "shell/Globals.hpp"

namespace {
double hardFactor() { return Globals::CurrentDifficulty == 1 ? EnemyBullet::HARD_FACTOR : 1.0; }
}  // namespace

EnemyBullet::EnemyBullet() : ObjBullet(-100, -100) {
    loadGraphic(IMAGE, true, 8, 8);
    // On hard the cap grows with the launch speed: 200 x 1.33 = 266 on each axis.
    maxVelocity = {MAX_SPEED * hardFactor(), MAX_SPEED * hardFactor()};
    // The box is the middle of the 8x8 frame.
    width = 2;
    height = 2;
    // (8 - 2) / 2 = 3 centres the box in the frame.
    offset = {3, 3};
    animation.add("normal", {0, 1}, 8);
    animation.add("bouncy", {2}, 30);
    animation.add("flame", {6, 5, 4, 3}, 8);
    setFacing(engine::side::RIGHT);
    exists = false;
}

std::shared_ptr<EnemyBullet> EnemyBullet::fire(double X, double Y, double VX, double VY, int Type, double Life,
                                               const std::string& Shooter) {
    if (!Level::lyrBullets) return nullptr;
    auto shot = Level::lyrBullets->recycle<EnemyBullet>();
    Level::lyrBullets->add(shot);
    shot->respawn(X, Y, VX, VY, Type, Life);
    // Must follow respawn, which clears the name.
    shot->shooter = Shooter;
    return shot;
}

void EnemyBullet::respawn(double X, double Y, double VX, double VY, int Type, double Life) {
    reset(X, Y);
    visible = true;
    hit = 0;
    shooter.clear();
    velocity = {VX * hardFactor(), VY * hardFactor()};
    acceleration = {0, 0};
    _type = Type;
    _live_counter = Life;
    switch (Type) {
        case NORMAL: animation.play("normal"); break;
        case BOUNCY: animation.play("bouncy"); break;
        case FLAME: animation.play("flame"); break;
        default: break;
    }
    // Not done in the constructor, where weak_from_this is still empty.
    if (!trail) {
        // Only a pooled shot (owned by a shared pointer) can be followed.
        auto self = std::dynamic_pointer_cast<engine::Sprite>(weak_from_this().lock());
        if (self) trail = std::make_shared<Trail>(self, Trail::STYLE_NONE, 0.5);
    }
    if (trail) trail->revive();
}

void EnemyBullet::update(double elapsed) {
    if (Globals::Freeze || !alive || !exists) return;
    // Tested before the tick, so a shot whose life runs out in this update dies in the next one.
    if (_live_counter <= 0) {
        if (bouncy()) hit = 1;
        kill();
    } else {
        _live_counter.tick(elapsed);
    }
    // The shot still moves, and its after-image follows, in the frame it dies.
    ObjBullet::update(elapsed);
    if (trail) trail->update(elapsed);
}

void EnemyBullet::kill() {
    if (!alive) return;
    if (trail) trail->kill();
    ObjBullet::kill();
}

void EnemyBullet::bounceOrEnd(double keep) {
    if (bouncy()) {
        elasticity = keep;
    } else {
        hit = 1;
        kill();
    }
}

void EnemyBullet::hitFloor() { bounceOrEnd(FLOOR_BOUNCE); }

void EnemyBullet::hitWall() {
    bounceOrEnd(WALL_BOUNCE);
    Level::makeSpark(x + width / 2, y + height / 2);
}

// When floor and ceiling are both touched, the ceiling's elasticity of 1.0 replaces the floor's
// 0.8.
void EnemyBullet::preCollide(Axes axes) {
    if (axes == Axes::X) {
        hitWall();
    } else if (axes == Axes::Y) {
        if (touching & engine::side::FLOOR) hitFloor();
        if (touching & engine::side::CEILING) hitCeiling();
    }
}

void EnemyBullet::onDestroy() {
    if (trail) trail->destroy();
    trail.reset();
    ObjBullet::onDestroy();
}
