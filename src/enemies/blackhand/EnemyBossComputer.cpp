/*
 * Sets up the console as an immovable, harmless enemy and runs its death: kill starts the flash,
 * sparks and "dead" animation, after which update lets playOutDeath take over before any timer or
 * base step runs.
 */
#include "enemies/blackhand/EnemyBossComputer.hpp"

#include "enemies/DeathSparks.hpp"
#include "enemies/InertSight.hpp"
#include "engine/camera.hpp"
#include "engine/emitter.hpp"
#include "engine/game.hpp"
#include "shell/Globals.hpp"

namespace {

constexpr double BOX_W = 50, BOX_H = 34;
constexpr double OFFSET_X = 7, OFFSET_Y = 32;
constexpr double DEATH_FLASH = 3.0;

}  // namespace

EnemyBossComputer::EnemyBossComputer(double X, double Y) : Enemy(X, Y, IMAGE, 1, 64, 64) {
    x += OFFSET_X;
    width = BOX_W;
    height = BOX_H;
    offset = {OFFSET_X, OFFSET_Y};
    // OFFSET_X counts twice across, OFFSET_Y once down: 7 + 7 - 4 = 10 and 32 - 4 = 28.
    x += offset.x - 4;
    y += offset.y - 4;
    immovable = true;
    drag.x = 0;
    acceleration.y = 0;
    setFacing(engine::side::RIGHT);
    health = HEALTH;
    harmless = true;
    HeartChance = 0;
    weakhead = false;
    isBoss = true;
    setInertSight(*this);
    _sparks = makeDeathSparks(0);

    animation.add("normal", {0}, 10);
    animation.add("damaged", {1}, 10, false);
    animation.add("launch", {2, 3}, 1, false);
    animation.add("hurt", {3}, 10, false);
    // Eight frames at 5 per second: the death lasts 1.6 s.
    animation.add("dead", {0, 1, 0, 1, 1, 1, 1, 1}, 5, false);
    animation.play("normal");
    // Not a boss for the scaling: only its own health grows on hard.
    SetDifficulty();
}

void EnemyBossComputer::update(double elapsed) {
    if (playOutDeath(elapsed)) return;
    _hurt_counter.tick(elapsed);
    attack_counter.tick(elapsed);
    Animate();
    Enemy::update(elapsed);
}

void EnemyBossComputer::kill() {
    // A second call must not report the defeat or start the flash again.
    if (!alive) return;
    if (_hurt_counter > 0) Globals::playSound(Globals::SOUND_BIGEXPLOSION);
    engine::G::camera().flash(0xFFFFFFFF, DEATH_FLASH);
    Globals::bossDefeated();
    if (_sparks) {
        _sparks->setPosition(x + width * 0.5, y + height * 0.5);
        _sparks->start(true);
    }
    velocity = {0, 0};
    Enemy::kill();
    animation.play("dead");
    // Has to follow Enemy::kill, so that the console stays in play while "dead" runs.
    exists = true;
}

void EnemyBossComputer::onDestroy() {
    // Resetting only drops this pointer, so the emitter is destroyed first.
    if (_sparks) _sparks->destroy();
    _sparks.reset();
    Enemy::onDestroy();
}
