// The room checker's hazard numbers hold the game's own hazards: how high a
// fireball leaps, how fast a shuttle spike runs and how much a lava flow
// covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "enemies/EnemyFireball.hpp"
#include "enemies/EnemyLavaFlow.hpp"
#include "enemies/EnemyShuttleSpike.hpp"
#include "hazards.hpp"
#include "level/Room.hpp"
#include "level_fixture.hpp"

using level_fixture::LevelTest;

TEST_F(LevelTest, TheCheckersHazardsReachAsFarAsTheGamesOwn) {
    level_fixture::RoomDraw tall;
    tall.rows.assign(15, "..............................");
    tall.rows[13][0] = 'S';
    tall.rows.push_back("##############################");
    enter(tall);
    auto f = std::make_shared<EnemyFireball>(80, 112);
    PlayState::_room->enemies.push_back(f);
    PlayState::lyrStuff->add(f);
    double top = f->y;
    for (int i = 0; i < 6 * 60; ++i) {
        steps(1);
        if (f->visible) top = std::min(top, f->y);
    }
    const double leap = f->maxY - top;
    EXPECT_LE(leap, mapcheck::FIREBALL_LEAP_PX);
    EXPECT_GT(leap, mapcheck::FIREBALL_LEAP_PX - 8) << "the checker keeps a whole row too many clear";

    EnemyShuttleSpike shuttle(0, 0);
    EXPECT_DOUBLE_EQ(shuttle.velocity.x, mapcheck::SHUTTLE_SPEED);
    EXPECT_DOUBLE_EQ(shuttle.width, mapcheck::SHUTTLE_WIDTH);

    EnemyLavaFlow flow(0, 0);
    EXPECT_DOUBLE_EQ(flow.width, 8 * mapcheck::LAVA_FLOW_COLS);
    EXPECT_DOUBLE_EQ(flow.height, 8 * mapcheck::LAVA_FLOW_ROWS);
}
