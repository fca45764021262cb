#include "enemies/EnemyMiniEye.hpp"

#include <cmath>

#include "engine/group.hpp"
#include "level/Level.hpp"
#include "level/Room.hpp"
#include "shell/Globals.hpp"

EnemyMiniEye::EnemyMiniEye(double X, double Y, int Facing) : Enemy(X, Y, IMAGE, TYPE, 8, 8) {
    born = false;
    width = 6;
    height = 6;
    offset = {1, 1};
    // The picture looks left.
    setFacingFlip(engine::side::LEFT, false, false);
    setFacingFlip(engine::side::RIGHT, true, false);
    animation.add("idle", {5}, 10);
    animation.add("hurt", {7}, 10, false);
    animation.add("born", {0, 1, 2, 1, 2, 3, 2, 3, 3, 3, 4, 4}, 10, false);
    animation.add("dead", {6, 7}, 12, false);
    HeartChance = heartChance();
    // Inert: the flight replaces the base movement.
    mode_seeplayer = Mode::WANDER;
    mode_noseeplayer = Mode::WANDER;
    SetDifficulty();
    // It crosses the room wherever the overlap window stands.
    ignoreBounds = true;
    spawn(X, Y, Facing);
}

double EnemyMiniEye::heartChance() const {
    return Globals::CurrentDifficulty == 1 ? HARD_HEART_CHANCE : HEART_CHANCE;
}

void EnemyMiniEye::spawn(double X, double Y, int Facing) {
    reset(X + offset.x, Y + offset.y);
    setFacing(Facing);
    velocity = {0, 0};
    health = HEALTH;
    born = false;
    // A wall death last time took the heart away; this life has its own.
    HeartChance = heartChance();
    animation.play("born", true);
    trail.revive();
}

std::shared_ptr<EnemyMiniEye> EnemyMiniEye::summon(engine::Group& pool, double X, double Y, int Facing) {
    std::shared_ptr<EnemyMiniEye> eye;
    for (const auto& member : pool.members) {
        auto candidate = std::dynamic_pointer_cast<EnemyMiniEye>(member);
        if (candidate && !candidate->exists && !candidate->destroyed()) {
            eye = candidate;
            break;
        }
    }
    if (eye) {
        eye->revive();
        eye->spawn(X, Y, Facing);
    } else {
        eye = std::make_shared<EnemyMiniEye>(X, Y, Facing);
    }
    pool.add(eye);
    if (Level::_room) {
        // A re-armed eye is still listed from its last life.
        auto& list = Level::_room->enemies;
        bool listed = false;
        for (const auto& e : list) listed = listed || e == eye;
        if (!listed) list.push_back(eye);
    }
    if (Level::lyrStuff) Level::lyrStuff->add(eye);
    return eye;
}

int EnemyMiniEye::Movement(double) {
    if (!alive) return 0;
    if (!born) {
        // It hangs where it formed until the birth is over.
        if (animation.finished()) {
            animation.play("idle");
            velocity.x = facing() == engine::side::LEFT ? -SPEED : SPEED;
            born = true;
        }
    } else {
        velocity.y = SPEED * std::sin(x * WAVE);
    }
    return 0;
}

void EnemyMiniEye::update(double elapsed) {
    Enemy::update(elapsed);
    trail.update(*this, elapsed);
    if (alive && born) checkRoomEdges();
}

void EnemyMiniEye::checkRoomEdges() {
    if (!Level::_room || !Level::_room->mapWalls) return;
    const engine::Tilemap& walls = *Level::_room->mapWalls;
    // The level only collides what lies in the window around the view, so
    // an eye crossing the far side of a wide room finds its walls itself.
    if (!insideWorldBounds() && walls.overlaps(*this)) hitWall();
}

void EnemyMiniEye::hitWall() {
    if (alive && born) {
        HeartChance = 0;
        kill();
    }
    Enemy::hitWall();
}

void EnemyMiniEye::kill() {
    if (!alive) return;
    if (_hurt_counter > 0) Globals::playSound(Globals::SOUND_DEATH);
    velocity = {0, 0};
    Enemy::kill();
    animation.play("dead");
    // The pop stays on screen; the base update hides the eye when it ends.
    exists = true;
    trail.kill();
}

void EnemyMiniEye::onDestroy() {
    trail.destroy();
    Enemy::onDestroy();
}
