// Enemy shots: their life, the three kinds on walls, floors and ceilings,
// the pool in the level's shot layer, hard mode, and a frozen game.
#include <gtest/gtest.h>

#include "enemy_fixture.hpp"
#include "level/EnemyBullet.hpp"
#include "level/Trail.hpp"

using enemy_fixture::EnemyTest;
using Kind = EnemyBullet::Kind;
namespace side = engine::side;

namespace {

constexpr double STEP = 1.0 / 60.0;

int sparks() {
    int n = 0;
    for (auto& m : PlayState::lyrSparks->members)
        if (m && m->exists) ++n;
    return n;
}

}  // namespace

TEST_F(EnemyTest, AShotLivesItsLifeInThirdsOfASecond) {
    struct Case {
        double life;
        int lastAliveUpdate;  // about life / 3 seconds
    };
    for (const Case& c : {Case{EnemyBullet::LIFE, 25}, Case{2.5, 50}, Case{5, 100}}) {
        SCOPED_TRACE(c.life);
        auto shot = EnemyBullet::fire(40, 20, 10, 0, Kind::NORMAL, c.life);
        ASSERT_TRUE(shot);
        int updates = 0;
        double xAtDeath = 0;
        while (shot->alive && updates < 1000) {
            const double x = shot->x;
            shot->update(STEP);
            ++updates;
            xAtDeath = shot->x - x;
        }
        EXPECT_NEAR(updates, c.lastAliveUpdate + 1, 1);
        // It still moves in the frame it dies.
        EXPECT_GT(xAtDeath, 0);
        EXPECT_EQ(shot->hit, 0);
        EXPECT_FALSE(shot->exists);
    }
    // A bouncy shot that runs out counts as ended.
    auto bomb = EnemyBullet::fire(40, 20, 0, 0, Kind::BOUNCY, 0.1);
    for (int i = 0; i < 5; ++i) bomb->update(STEP);
    EXPECT_FALSE(bomb->alive);
    EXPECT_EQ(bomb->hit, 1);
}

TEST_F(EnemyTest, EachKindEndsOrBouncesOnWallsFloorsAndCeilings) {
    struct Case {
        const char* what;
        int kind;
        ObjBullet::Axes axes;
        int touching;
        bool alive;
        double elasticity;  // -1: unchanged
        int sparks;
    };
    using A = ObjBullet::Axes;
    const Case cases[] = {
        {"normal on a wall", Kind::NORMAL, A::X, side::LEFT, false, -1, 1},
        {"normal on a floor", Kind::NORMAL, A::Y, side::FLOOR, false, -1, 0},
        {"normal on a ceiling", Kind::NORMAL, A::Y, side::CEILING, false, -1, 1},
        {"flame on a wall", Kind::FLAME, A::X, side::RIGHT, false, -1, 1},
        {"flame on a floor", Kind::FLAME, A::Y, side::FLOOR, false, -1, 0},
        {"bouncy on a wall", Kind::BOUNCY, A::X, side::LEFT, true, 1.0, 1},
        {"bouncy on a floor", Kind::BOUNCY, A::Y, side::FLOOR, true, 0.8, 0},
        {"bouncy on a ceiling", Kind::BOUNCY, A::Y, side::CEILING, true, 1.0, 1},
        {"bouncy on floor and ceiling: the ceiling comes second", Kind::BOUNCY, A::Y, side::FLOOR | side::CEILING,
         true, 1.0, 1},
        {"both axes: nothing", Kind::NORMAL, A::XY, side::LEFT | side::FLOOR, true, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room::clearLayer(*PlayState::lyrSparks);
        auto shot = EnemyBullet::fire(40, 20, 30, 30, c.kind);
        shot->elasticity = -1;
        shot->touching = c.touching;
        shot->preCollide(c.axes);
        EXPECT_EQ(shot->alive, c.alive);
        EXPECT_EQ(shot->hit, c.alive ? 0 : 1);
        EXPECT_DOUBLE_EQ(shot->elasticity, c.elasticity);
        EXPECT_EQ(sparks(), c.sparks);
        shot->kill();
    }
}

TEST_F(EnemyTest, ABouncyShotBouncesOffTheFloorKeepingFourFifthsOfItsSpeed) {
    // Dropped onto the open room's floor (y 56) through the level's own collision.
    auto bomb = EnemyBullet::fire(60, 40, 0, 90, Kind::BOUNCY, 30);
    double before = 0, after = 0;
    for (int i = 0; i < 60 && after >= 0; ++i) {
        before = bomb->velocity.y;
        steps(1);
        after = bomb->velocity.y;
    }
    ASSERT_LT(after, 0) << "it never bounced";
    EXPECT_NEAR(after, -0.8 * before, 1e-9);
    EXPECT_TRUE(bomb->alive);
    // A normal shot ends there.
    auto shot = EnemyBullet::fire(90, 40, 0, 90, Kind::NORMAL, 30);
    steps(30);
    EXPECT_FALSE(shot->alive);
    EXPECT_EQ(shot->hit, 1);
}

TEST_F(EnemyTest, ShootersTakeDeadShotsFromTheLayerBeforeMakingNewOnes) {
    auto& layer = *PlayState::lyrBullets;
    auto first = EnemyBullet::fire(40, 20, 10, 0);
    auto second = EnemyBullet::fire(40, 30, 10, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(layer.length(), 2);
    first->kill();
    EXPECT_FALSE(first->trail->alive);
    // Two shooters in one step with one free shot: the first takes it, the
    // second gets a new one.
    auto a = EnemyBullet::fire(50, 20, 10, 0);
    auto b = EnemyBullet::fire(60, 20, 10, 0);
    EXPECT_EQ(a, first);
    EXPECT_NE(b, first);
    EXPECT_NE(b, second);
    EXPECT_EQ(layer.length(), 3);
    // A reused shot starts afresh: where it was sent, alive, with its after-image.
    EXPECT_DOUBLE_EQ(a->x, 50);
    EXPECT_TRUE(a->alive && a->exists && a->visible);
    EXPECT_EQ(a->hit, 0);
    EXPECT_DOUBLE_EQ(a->_live_counter, EnemyBullet::LIFE);
    EXPECT_TRUE(a->trail->alive);
    // A room change empties the layer; nothing of a shot outlives its room.
    enter(enemy_fixture::openRoom());
    EXPECT_EQ(layer.length(), 0);
    EXPECT_TRUE(first->destroyed());
}

TEST_F(EnemyTest, OnHardShotsFlyAThirdFaster) {
    struct Case {
        int difficulty;
        double vx, limit;
    };
    for (const Case& c : {Case{0, 50, 200}, Case{1, 66.5, 266}}) {
        SCOPED_TRACE(c.difficulty);
        Globals::CurrentDifficulty = c.difficulty;
        Room::clearLayer(*PlayState::lyrBullets);  // new shots: the limit is set when a shot is made
        auto shot = EnemyBullet::fire(40, 20, 50, 0);
        EXPECT_DOUBLE_EQ(shot->velocity.x, c.vx);
        EXPECT_DOUBLE_EQ(shot->maxVelocity.x, c.limit);
        EXPECT_DOUBLE_EQ(shot->maxVelocity.y, c.limit);
    }
}

TEST_F(EnemyTest, AFrozenGameHoldsShotsWhereTheyAre) {
    auto shot = EnemyBullet::fire(40, 20, 60, 0);
    Globals::Freeze = true;
    steps(20);
    EXPECT_DOUBLE_EQ(shot->x, 40);
    EXPECT_DOUBLE_EQ(shot->_live_counter, EnemyBullet::LIFE);
    Globals::Freeze = false;
    steps(1);
    EXPECT_GT(shot->x, 40);
}

TEST_F(EnemyTest, AShotEndsOnTheAgentWhetherOrNotItHurts) {
    Player& p = player();
    putPlayer(100, 40);
    p.health = 5;
    auto shot = EnemyBullet::fire(p.x + 1, p.y + 4, 0, 0);
    steps(1);
    EXPECT_FALSE(shot->alive);
    EXPECT_EQ(shot->hit, 1);
    EXPECT_EQ(p.health, 4);
    // During the agent's hurt time the next one ends there too, harmlessly.
    auto next = EnemyBullet::fire(p.x + 1, p.y + 4, 0, 0);
    steps(1);
    EXPECT_FALSE(next->alive);
    EXPECT_EQ(p.health, 4);
}
