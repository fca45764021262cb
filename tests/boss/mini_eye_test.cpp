// The mini eyes that bosses summon, in a small walled room: the birth in
// place, the flight the way they face, death on walls only once born and
// never with a heart, the heart chances, and re-arming through the pool.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../enemies/enemy_fixture.hpp"
#include "enemies/EnemyMiniEye.hpp"
#include "engine/group.hpp"
#include "level/HealthUp.hpp"
#include "level/Trail.hpp"

using enemy_fixture::EnemyTest;

namespace {

constexpr double STEP = 1.0 / 60.0;
// The birth lasts 12 frames at 10 fps.
constexpr int BIRTH_STEPS = 72;

// Walls at columns 0 and 20 (x 0-8 and 160-168), open between.
level_fixture::RoomDraw hall() {
    level_fixture::RoomDraw d;
    d.rows = {
        "#####################",
        "#...................#",
        "#...................#",
        "#...................#",
        "#...................#",
        "#...................#",
        "#...................#",
        "#...................#",
        "#...................#",
        "#...................#",
        "#S..................#",
        "#####################",
    };
    return d;
}

class MiniEyeTest : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        enter(hall());
        player().moves = false;
        // Out of the eyes' way.
        putPlayer(80, 72);
        pool = std::make_shared<engine::Group>();
    }
    std::shared_ptr<EnemyMiniEye> summon(double x, double y, int facing) {
        return EnemyMiniEye::summon(*pool, x, y, facing);
    }
    // Level steps until the eye dies or the limit is reached.
    int stepsWhileAlive(EnemyMiniEye& eye, int limit) {
        int n = 0;
        while (eye.alive && n < limit) {
            steps(1);
            ++n;
        }
        return n;
    }
    // Level steps until the eye is gone or the limit is reached.
    int stepsUntilGone(EnemyMiniEye& eye, int limit) {
        int n = 0;
        while (eye.exists && n < limit) {
            steps(1);
            ++n;
        }
        return n;
    }
    std::shared_ptr<engine::Group> pool;
};

}  // namespace

TEST_F(MiniEyeTest, ItFormsInPlaceThenFliesTheWayItFacesBobbingOnAWave) {
    struct Case {
        int facing;
        double startX, speed;
    };
    // LEFT flies left; every other facing flies right.
    for (const Case& c : {Case{engine::side::RIGHT, 8, 30}, Case{engine::side::LEFT, 152, -30},
                          Case{engine::side::UP, 40, 30}, Case{engine::side::NONE, 40, 30}}) {
        SCOPED_TRACE(c.facing);
        auto eye = summon(c.startX, 40, c.facing);
        // The box lies one pixel inside the frame.
        EXPECT_DOUBLE_EQ(eye->x, c.startX + 1);
        EXPECT_DOUBLE_EQ(eye->y, 41);
        steps(BIRTH_STEPS - 2);
        EXPECT_FALSE(eye->born);
        EXPECT_DOUBLE_EQ(eye->x, c.startX + 1);
        EXPECT_DOUBLE_EQ(eye->y, 41);
        steps(3);
        ASSERT_TRUE(eye->born);
        EXPECT_DOUBLE_EQ(eye->velocity.x, c.speed);
        steps(30);
        EXPECT_NEAR(eye->x, c.startX + 1 + c.speed * 30 * STEP, 1.0);
        // The bob: 30 x sin(x / 4), set from the x of the frame it was made in.
        EXPECT_NEAR(eye->velocity.y, 30 * std::sin(eye->last.x * 0.25), 1e-9);
        // A wave 8 pixels from crest to trough, from where it was born.
        EXPECT_NEAR(eye->y, 41, 8.01);
        eye->kill();
    }
}

TEST_F(MiniEyeTest, AWallKillsItOnlyOnceBornAndNeverWithAHeart) {
    // Born against the left wall: the birth plays out and it lives.
    auto early = summon(8, 40, engine::side::LEFT);
    steps(BIRTH_STEPS - 6);
    EXPECT_TRUE(early->alive);
    early->kill();

    struct Case {
        int facing;
        double startX;
        int stepsToWall;  // the birth (72), then 145 pixels at 30 px/s (290)
    };
    for (const Case& c : {Case{engine::side::RIGHT, 8, 363}, Case{engine::side::LEFT, 152, 363}}) {
        SCOPED_TRACE(c.facing);
        PlayState::_pickups.clear();
        auto eye = summon(c.startX, 72, c.facing);
        // Even a sure heart is taken away by the wall.
        eye->HeartChance = 1;
        const int n = stepsWhileAlive(*eye, 600);
        EXPECT_FALSE(eye->alive);
        EXPECT_NEAR(n, c.stepsToWall, 3);
        EXPECT_DOUBLE_EQ(eye->HeartChance, 0);
        EXPECT_TRUE(PlayState::_pickups.empty());
        // It stopped where the wall stood and pops there, then is gone.
        EXPECT_TRUE(c.facing == engine::side::RIGHT ? eye->x + eye->width <= 160 + 0.01 : eye->x >= 8 - 0.01);
        EXPECT_EQ(eye->animation.name(), "dead");
        EXPECT_LE(stepsUntilGone(*eye, 30), 12);
    }
}

TEST_F(MiniEyeTest, ItHasEightHealthAndItsHeartChanceOnEitherDifficulty) {
    struct Case {
        int difficulty;
        double chance;
    };
    for (const Case& c : {Case{0, 0.9}, Case{1, 0.5}}) {
        SCOPED_TRACE(c.difficulty);
        Globals::CurrentDifficulty = c.difficulty;
        auto eye = summon(40, 40, engine::side::RIGHT);
        EXPECT_DOUBLE_EQ(eye->HeartChance, c.chance);
        // Set after the scaling: 8 on hard too.
        EXPECT_DOUBLE_EQ(eye->health, 8);
        eye->kill();
    }
}

TEST_F(MiniEyeTest, ShotsDownItEvenDuringItsBirthAndItMayDropAHeart) {
    auto eye = summon(40, 40, engine::side::RIGHT);
    eye->hurt(5);
    EXPECT_DOUBLE_EQ(eye->health, 3);
    eye->HeartChance = 1;
    eye->_hurt_counter = 0;
    PlayState::_pickups.clear();
    eye->hurt(5);
    EXPECT_FALSE(eye->alive);
    EXPECT_TRUE(eye->exists);
    EXPECT_EQ(eye->animation.name(), "dead");
    EXPECT_EQ(PlayState::_pickups.size(), 1u);
    EXPECT_LE(stepsUntilGone(*eye, 30), 12);
    EXPECT_FALSE(eye->exists);
}

TEST_F(MiniEyeTest, ThePoolReArmsAnEyeThatHasFinishedDying) {
    auto eye = summon(8, 56, engine::side::RIGHT);
    steps(1);
    const std::shared_ptr<Trail> trail = eye->trail.get();
    ASSERT_TRUE(trail);
    // Flown into the far wall: popping, it is not free yet.
    eye->born = true;
    eye->hitWall();
    ASSERT_FALSE(eye->alive);
    auto second = summon(8, 72, engine::side::RIGHT);
    EXPECT_NE(second, eye);
    steps(12);
    ASSERT_FALSE(eye->exists);

    auto again = summon(152, 88, engine::side::LEFT);
    ASSERT_EQ(again, eye);
    EXPECT_TRUE(again->alive && again->exists);
    EXPECT_DOUBLE_EQ(again->x, 153);
    EXPECT_DOUBLE_EQ(again->y, 89);
    EXPECT_EQ(again->facing(), engine::side::LEFT);
    EXPECT_DOUBLE_EQ(again->health, 8);
    EXPECT_FALSE(again->born);
    EXPECT_EQ(again->animation.name(), "born");
    EXPECT_DOUBLE_EQ(again->velocity.x, 0);
    // The wall took its heart last time; this life has its own.
    EXPECT_DOUBLE_EQ(again->HeartChance, 0.9);
    // The same after-image, on again.
    EXPECT_EQ(again->trail.get(), trail);
    EXPECT_TRUE(trail->alive);
    // In the room once, in the enemy layer, and in the pool with the other one.
    int listed = 0;
    for (const auto& e : PlayState::_room->enemies) listed += e == again ? 1 : 0;
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(PlayState::lyrStuff->contains(again.get()));
    EXPECT_EQ(pool->length(), 2);
}

TEST_F(MiniEyeTest, ADestroyedEyeIsNeverReArmed) {
    auto eye = summon(40, 40, engine::side::RIGHT);
    eye->kill();
    eye->destroy();
    auto next = summon(40, 40, engine::side::RIGHT);
    EXPECT_NE(next, eye);
    EXPECT_TRUE(next->alive);
}

// The level collides only what lies in the window around the view. An eye
// crossing the far end of a room wider than the view must still die on the
// wall there, or leave by a gap and end: either way it is never left flying
// outside the room for ever.
TEST_F(MiniEyeTest, FarFromTheViewAWallOrTheWayOutStillEndsIt) {
    // 40 columns (320 px), twice the view; with and without a gap in the
    // right wall at rows 7-11 (y 56-96).
    auto wide = [](bool gap) {
        level_fixture::RoomDraw d;
        const std::string wall(40, '#');
        const std::string open = "#" + std::string(38, '.') + "#";
        const std::string through = "#" + std::string(39, '.');
        d.rows = {wall, open, open, open, open, open, open};
        for (int r = 7; r <= 11; ++r) d.rows.push_back(gap ? through : open);
        d.rows.push_back("#S" + std::string(37, '.') + "#");
        d.rows.push_back(wall);
        return d;
    };
    struct Case {
        bool gap;
        double endX;  // where the box's left edge is when it dies
    };
    for (const Case& c : {Case{false, 312 - 6}, Case{true, 320 + Enemy::GONE_BEYOND_ROOM}}) {
        SCOPED_TRACE(c.gap);
        enter(wide(c.gap));
        player().moves = false;
        putPlayer(16, 96);
        steps(1);
        // The far wall lies outside the window the level collides in.
        ASSERT_LT(engine::worldBounds().x + engine::worldBounds().width, 296);
        PlayState::_pickups.clear();
        auto eye = summon(290, 72, engine::side::RIGHT);
        eye->HeartChance = 1;
        const int n = stepsWhileAlive(*eye, 800);
        ASSERT_FALSE(eye->alive);
        // The birth, then 15 pixels at 30 px/s to the wall, or on through the
        // gap to a view's width beyond the room.
        EXPECT_LT(n, BIRTH_STEPS + (c.gap ? 400 : 70));
        EXPECT_NEAR(eye->x, c.endX, 1.0);
        EXPECT_TRUE(PlayState::_pickups.empty());
        EXPECT_LE(stepsUntilGone(*eye, 30), 12);
    }
}
