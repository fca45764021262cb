/*
 * Gives the mech's head and body one shared death. kill flashes the view, reports the defeat and,
 * for a piece facing right, picks a random drift and starts the death animation; updateDead,
 * called first in each subclass's update, then plays it out.
 */
#include "enemies/boss3/Boss3Part.hpp"

#include "engine/camera.hpp"
#include "engine/game.hpp"
#include "engine/random.hpp"
#include "shell/Globals.hpp"

namespace {

constexpr double DEATH_FLASH = 3.0;
constexpr int TUMBLE_SPEED = 100;

}  // namespace

Boss3Part::Boss3Part(double X, double Y, const std::string& image, int frameWidth, int frameHeight)
    : Enemy(X, Y, image, 1, frameWidth, frameHeight) {
    setFacing(engine::side::RIGHT);
    health = HEALTH;
    weakhead = false;
    noWallCollide = true;
    HeartChance = 0;
}

bool Boss3Part::updateDead(double elapsed) {
    if (alive) return false;
    if (animation.finished()) exists = false;
    else Enemy::update(elapsed);
    return true;
}

void Boss3Part::kill() {
    if (!alive) return;
    engine::G::camera().flash(0xFFFFFFFF, DEATH_FLASH);
    Globals::bossDefeated();
    if (facing() == engine::side::RIGHT) {
        engine::Random& random = engine::G::random();
        velocity.x = random.intIn(-TUMBLE_SPEED, TUMBLE_SPEED);
        velocity.y = random.intIn(-TUMBLE_SPEED, TUMBLE_SPEED);
        animation.play("dead");
    }
    Enemy::kill();
    // Kept in existence past the base kill, so updateDead can still run the animation to its end.
    exists = true;
}
