// Ash and its after-image trails, in a level and outside one.
#include <gtest/gtest.h>

#include <cmath>

#include "effects_fixture.hpp"
#include "engine/trail_area.hpp"
#include "level/Ash.hpp"
#include "level/AshEmitter.hpp"
#include "level/Trail.hpp"

namespace {

// A slot in members may be empty or hold a killed flake, so the length of the list would not do as
// the count.
int countAlive(const AshEmitter& e) {
    int n = 0;
    for (auto& m : e.members)
        if (m && m->alive && m->exists) ++n;
    return n;
}

using AshOutsideALevel = NoLevelFixture;

TEST_F(AshOutsideALevel, FallsWithItsTrailsWaitingForAnArea) {
    ASSERT_FALSE(PlayState::lyrRainbow);
    auto ash = state().add(std::make_shared<AshEmitter>());
    steps(30);
    EXPECT_EQ(countAlive(*ash), 0);  // nothing before start
    ash->start();
    EXPECT_EQ(countAlive(*ash), 7);
    // 1500 steps are 25 s, enough for many top-ups; the bound is on living flakes, since early
    // ones may have died by then.
    steps(60 * 25);
    EXPECT_GT(countAlive(*ash), 60);
    for (auto& a : membersOf<Ash>(*ash)) {
        ASSERT_TRUE(a->trail);
        EXPECT_FALSE(a->trail->added);
    }
}

using AshInALevel = EffectsFixture;

TEST_F(AshInALevel, StartSpawnsOnceAndTopsUpEverySecond) {
    auto ash = state().add(std::make_shared<AshEmitter>());
    ash->start();
    std::vector<double> xs;
    for (auto& a : membersOf<Ash>(*ash)) xs.push_back(a->x);
    // The second start must do nothing. A respawn of the same seven would keep the count, so the
    // columns are compared as well.
    ash->start();
    EXPECT_EQ(countAlive(*ash), 7);
    std::vector<double> again;
    for (auto& a : membersOf<Ash>(*ash)) again.push_back(a->x);
    EXPECT_EQ(xs, again);
    steps(59);
    EXPECT_EQ(countAlive(*ash), 7);
    steps(1);  // a second after start
    EXPECT_GE(countAlive(*ash), 7 + 7);
    EXPECT_LE(countAlive(*ash), 7 + 21);
}

TEST_F(AshInALevel, AFlakeSwaysAboutTwoPixelsLeftOfItsColumnAndDiesBelowTheView) {
    auto a = std::make_shared<Ash>();
    a->spawn();
    EXPECT_GE(a->x, 0);
    EXPECT_LE(a->x, 160);
    EXPECT_GE(a->y, -10);
    EXPECT_LE(a->y, 0);
    EXPECT_GE(a->velocity.y, 7);
    EXPECT_LE(a->velocity.y, 14);
    // With y at 0 the sway's sine is 0, which leaves only the fixed 2 px offset to the left.
    a->y = 0;
    a->update(engine::STEP);
    EXPECT_DOUBLE_EQ(a->x, a->_baseX - 2);  // sin 0
    // The cap of 1800 updates makes a flake that never dies fail the test instead of hanging it.
    // At a steady 7 px/s, 120 px take about 17 s.
    for (int i = 0; i < 60 * 30 && a->alive; ++i) {
        a->update(engine::STEP);
        EXPECT_LE(std::fabs(a->x - (a->_baseX - 2)), 4 + 1e-9);
    }
    EXPECT_FALSE(a->alive);
    EXPECT_FALSE(a->trail->alive);
    EXPECT_FALSE(a->trail->exists);
}

TEST_F(AshInALevel, TrailsJoinTheRoomsTrailAreaAndAreKeptOnReuse) {
    auto area = std::make_shared<engine::TrailArea>(0, 0, 160, 120, 0.9, 1);
    PlayState::lyrRainbow->add(area);
    auto a = std::make_shared<Ash>();
    a->kill();  // never spawned: no trail to kill
    EXPECT_FALSE(a->trail);
    a->spawn();
    auto trail = a->trail;
    // Joining the area is left to update(): spawn() only readies the trail and leaves added false,
    // as the reuse below shows.
    a->update(engine::STEP);
    EXPECT_TRUE(trail->added);
    EXPECT_TRUE(area->contains(trail.get()));
    EXPECT_EQ(trail->alphaMod, 0.66);
    EXPECT_EQ(trail->style, Trail::STYLE_NONE);
    a->kill();
    EXPECT_FALSE(trail->exists);
    a->spawn();
    EXPECT_EQ(a->trail, trail);
    EXPECT_TRUE(trail->alive && trail->exists);
    EXPECT_FALSE(trail->added);  // joins the current area again
    // The local pointer keeps the trail's object in memory after the flake lets go of it, so its
    // destroyed state can still be read.
    a->destroy();
    EXPECT_FALSE(a->trail);
    EXPECT_TRUE(trail->destroyed());
}

}  // namespace
