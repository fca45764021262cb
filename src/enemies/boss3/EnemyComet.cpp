/*
 * Flies comets across the room and reuses spent ones. launch takes a comet from the layer or
 * builds one, and lists it among the room's enemies. update carries it along with its trail until
 * it passes BURN_OUT_X, where it damages itself; kill leaves a spark and ends the trail.
 */
#include "enemies/boss3/EnemyComet.hpp"

#include <algorithm>

#include "engine/group.hpp"
#include "level/Level.hpp"
#include "level/Room.hpp"

EnemyComet::EnemyComet(double X, double Y) : Enemy(X, Y, IMAGE, 10, 16, 8) {
    width = 8;
    height = 6;
    offset = {8, 1};
    velocity = {SPEED, 0};
    health = HEALTH;
    vulnerable = true;
    weakhead = false;
    changeface = false;
    HeartChance = 0;
    noWallCollide = true;
    ignoreBounds = true;
    sight_range = -1;
    animation.add("normal", {0, 1, 2, 3}, 5);
    animation.add("dead", {0}, 10, false);
    animation.play("normal");
    SetDifficulty(false);
    // Saved after SetDifficulty, so a relaunch restores the health this comet really started with,
    // not plain HEALTH.
    _full_health = health;
}

std::shared_ptr<EnemyComet> EnemyComet::launch(engine::Group& layer, double X, double Y) {
    bool made = false;
    auto comet = layer.recycle<EnemyComet>([&] {
        made = true;
        return std::make_shared<EnemyComet>(X, Y);
    });
    // A reused comet skips the constructor, so what its last flight changed is set back here.
    if (!made) {
        comet->reset(X, Y);
        comet->velocity = {SPEED, 0};
        comet->health = comet->_full_health;
        comet->_hurt_counter = 0;
        comet->animation.play("normal", true);
        comet->trail.revive();
    }
    if (Level::_room) {
        // One burnt out before is still listed from its last flight.
        auto& list = Level::_room->enemies;
        if (std::find(list.begin(), list.end(), comet) == list.end()) list.push_back(comet);
    }
    return comet;
}

void EnemyComet::update(double elapsed) {
    if (playOutDeath(elapsed)) return;
    // Past the room it burns out (unless a hit's hurt time holds it a moment).
    if (x > BURN_OUT_X) hurt(BURN_OUT_DAMAGE);
    Enemy::update(elapsed);
    // Runs after the base update, so the trail follows the comet's new position.
    trail.update(*this, elapsed);
}

void EnemyComet::kill() {
    if (!alive) return;
    Level::makeSpark(x + 5, y + 3);
    trail.kill();
    Enemy::kill();
}

void EnemyComet::onDestroy() {
    trail.destroy();
    Enemy::onDestroy();
}
