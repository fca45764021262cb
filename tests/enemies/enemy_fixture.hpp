// Enemies on the real base in small rooms drawn as text (see level_fixture):
// a test class with every animation the base plays and counters for the
// hooks, and a fixture that enters a drawn room and places enemies in it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/collision.hpp"
#include "engine/game.hpp"
#include "level/Enemy.hpp"
#include "level/PlayState.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level_fixture.hpp"
#include "shell/Globals.hpp"

namespace enemy_fixture {

// A soldier-sized enemy (the foot soldier's sheet and box) that counts the
// calls of its hooks and otherwise keeps the base's behaviour.
class Probe : public Enemy {
public:
    Probe(double X, double Y) : Enemy(X, Y, "assets/images/enemy_foot.png", 0, 12, 12) {
        width = 5;
        height = 11;
        offset = {4, 1};
        animation.add("idle", {0});
        animation.add("normal", {1, 2}, 8);
        animation.add("attack", {3});
        animation.add("hurt", {4});
        animation.add("jump", {5});
        animation.add("dead", {4, 5}, 10, false);
    }
    int attacks = 0, floors = 0, ceilings = 0, walls = 0;
    void Attack() override {
        ++attacks;
        Enemy::Attack();
    }
    void hitFloor() override {
        ++floors;
        Enemy::hitFloor();
    }
    void hitCeiling() override {
        ++ceilings;
        Enemy::hitCeiling();
    }
    void hitWall() override {
        ++walls;
        Enemy::hitWall();
    }
};

// An open room: nothing near the enemies but the floor.
inline level_fixture::RoomDraw openRoom() {
    level_fixture::RoomDraw d;
    d.rows = {
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "S.......................................",
        "########################################",
    };
    return d;
}

class EnemyTest : public level_fixture::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        enter(openRoom());
        // Tests place the agent where they need it; keep it from moving meanwhile.
        player().moves = false;
        // Enemies that tests update by hand are inside the world bounds
        // wherever they stand (a step of the level sets them again).
        engine::worldBounds() = {-1000, -1000, 3000, 3000};
    }
    void TearDown() override {
        Enemy::bossHealthOverride.reset();
        Globals::Freeze = false;
        Globals::CurrentDifficulty = 0;
        LevelTest::TearDown();
    }
    Player& player() { return *PlayState::_p; }

    // An enemy of class T placed in the room as the room would place it.
    template <class T = Probe>
    std::shared_ptr<T> place(double X, double Y) {
        auto e = std::make_shared<T>(X, Y);
        PlayState::_room->enemies.push_back(e);
        PlayState::lyrStuff->add(e);
        return e;
    }
    // A probe that no layer holds: only the test calls it.
    std::shared_ptr<Probe> loose(double X, double Y) { return std::make_shared<Probe>(X, Y); }

    // The agent's hit box with its top-left at (x, y).
    void putPlayer(double x, double y) {
        player().setPosition(x, y);
        player().last = {x, y};
    }
};

}  // namespace enemy_fixture
