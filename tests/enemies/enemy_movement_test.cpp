// Enemy sight and movement: the sight box and its edges, sight behind the
// back and the turn, the decision gate, the modes' steps (wander odds,
// chase, pacing turns), the fliers' bob, the line-of-sight probe on a drawn
// grid, and the angle helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "enemy_fixture.hpp"
#include "level/Breakables.hpp"
#include "level/RoomDef.hpp"

using enemy_fixture::EnemyTest;
using enemy_fixture::Probe;
using Mode = Enemy::Mode;
namespace side = engine::side;

namespace {
constexpr double STEP = 1.0 / 60.0;
}

// The enemy stands at (160, 24), 5 x 11, facing left, seeing 2 tiles.
TEST_F(EnemyTest, TheSightBoxReachesItsRangeAroundTheEnemyEdgesIncluded) {
    struct Case {
        const char* what;
        double px, py;  // the agent's top-left
        bool seen;
        int result;
    };
    const double pw = player().width, ph = player().height;
    const Case cases[] = {
        {"right edge on the box's left edge", 144 - pw, 24, true, 2},
        {"a pixel further left", 143 - pw, 24, false, 1},
        {"feet on the box's top edge", 150 - pw, 16 - ph, true, 1},
        {"a pixel higher", 150 - pw, 15 - ph, false, 1},
        {"head on the box's bottom edge", 150 - pw, 43, true, 1},
        {"a pixel lower", 150 - pw, 44, false, 1},
        // The probe from the agent's left edge to the enemy's is narrowed by
        // 2 pixels at each end: 4 pixels or less leave nothing to look along.
        {"left edge 5 pixels from the enemy's", 155, 24, true, 0},
        {"left edge 4 pixels from the enemy's", 156, 24, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = loose(160, 24);
        e->setFacing(side::LEFT);
        e->sight_range = 2;
        putPlayer(c.px, c.py);
        const int result = e->Movement(STEP);
        EXPECT_EQ(e->see_player, c.seen);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(EnemyTest, ABlindEnemyAndOneThatLostTheAgentAnswerOne) {
    auto e = loose(160, 24);
    e->setFacing(side::LEFT);
    e->sight_range = -1;
    putPlayer(150, 24);
    EXPECT_EQ(e->Movement(STEP), 1);
    EXPECT_FALSE(e->see_player);
    // A chaser with min_range 2 that lost sight stops while its memory runs.
    e->sight_range = 4;
    e->min_range = 2;
    e->mode_seeplayer = Mode::CHASE;
    e->seeplayer_counter = 2;
    e->velocity.x = 30;
    putPlayer(16, 24);  // outside the sight box
    EXPECT_EQ(e->Movement(STEP), 1);
    EXPECT_EQ(e->move_mode, Mode::CHASE);
    EXPECT_EQ(e->velocity.x, 0);
    EXPECT_EQ(e->current_action, Enemy::ACTION_STAND);
}

TEST_F(EnemyTest, BehindItsBackAnEnemySeesAQuarterOfItsRangeAndTurns) {
    struct Case {
        const char* what;
        int facing;
        int side;  // where the agent stands
        int gapTiles;
        bool changeface, seen;
        int facingAfter;
        int result;  // the gap, or 1 once the agent is outside the sight box
    };
    const Case cases[] = {
        {"3 tiles behind, range 12", side::RIGHT, side::LEFT, 3, true, true, side::LEFT, 3},
        {"4 tiles behind", side::RIGHT, side::LEFT, 4, true, false, side::RIGHT, 4},
        {"3 tiles behind, may not turn", side::RIGHT, side::LEFT, 3, false, true, side::RIGHT, 3},
        {"12 tiles ahead on the left", side::LEFT, side::LEFT, 12, true, true, side::LEFT, 12},
        {"13 tiles ahead: outside the box", side::LEFT, side::LEFT, 13, true, false, side::LEFT, 1},
        {"3 tiles behind on the right", side::LEFT, side::RIGHT, 3, true, true, side::RIGHT, 3},
        {"4 tiles behind on the right", side::LEFT, side::RIGHT, 4, true, false, side::LEFT, 4},
        {"12 tiles ahead on the right", side::RIGHT, side::RIGHT, 12, true, true, side::RIGHT, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = loose(160, 24);
        e->setFacing(c.facing);
        e->changeface = c.changeface;
        e->sight_range = 12;
        const double gap = 8.0 * c.gapTiles;
        if (c.side == side::LEFT) putPlayer(160 - gap - player().width, 24);
        else putPlayer(165 + gap, 24);
        const int result = e->Movement(STEP);
        EXPECT_EQ(e->see_player, c.seen);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(e->facing(), c.facingAfter);
    }
}

TEST_F(EnemyTest, WallsAndLiveBlocksHideTheAgent) {
    level_fixture::RoomDraw d;
    d.rows = {
        "S...................................",
        "....................................",
        "..........#.........................",
        "..........#.....B...................",
        "....................................",
        "####################################",
    };
    enter(d);
    // The enemy's top is at 28: the sight probe's first row is y 24 (row 3),
    // which holds the wall at x 80 and the block at x 128.
    auto e = loose(200, 28);
    e->setFacing(side::LEFT);
    e->sight_range = 20;
    struct Case {
        double px;
        bool seenWithBlock, seenWithout;
    };
    const Case cases[] = {{140, true, true}, {100, false, true}, {40, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        enter(d);
        e->setFacing(side::LEFT);
        putPlayer(c.px, 28);
        e->Movement(STEP);
        EXPECT_EQ(e->see_player, c.seenWithBlock);
        PlayState::_room->breaks.at(0)->kill();
        e->Movement(STEP);
        EXPECT_EQ(e->see_player, c.seenWithout);
    }
}

TEST_F(EnemyTest, AMovementStepRunsOnlyOnADecisionFrameOrAChangeOfMode) {
    struct Case {
        const char* what;
        Mode atEntry;
        double counter;
        bool decides;
    };
    const Case cases[] = {
        {"same mode, counter running", Mode::IDLE, 1, false},
        {"same mode, counter out", Mode::IDLE, 0, true},
        {"same mode, counter just below 0", Mode::IDLE, -0.05, true},
        {"mode changes", Mode::CHASE, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto e = loose(160, 24);
        e->sight_range = -1;
        e->mode_noseeplayer = Mode::IDLE;
        e->move_mode = c.atEntry;
        e->move_change = 5;
        e->_change_counter = c.counter;
        e->velocity.x = 7;
        e->current_action = Enemy::ACTION_MOVE;
        e->Movement(STEP);
        EXPECT_EQ(e->move_mode, Mode::IDLE);
        EXPECT_EQ(e->velocity.x, c.decides ? 0 : 7);
        EXPECT_DOUBLE_EQ(e->_change_counter, c.decides ? 5 : c.counter);
    }
}

TEST_F(EnemyTest, ASightingOrAHitKeepsTheSeeingModeForItsMemory) {
    auto e = loose(160, 24);
    e->setFacing(side::LEFT);
    e->sight_range = 4;
    e->mode_seeplayer = Mode::CHASE;
    e->mode_noseeplayer = Mode::WANDER;
    e->seeplayer_set = 3;
    putPlayer(150 - player().width, 24);
    e->Movement(STEP);
    EXPECT_EQ(e->move_mode, Mode::CHASE);
    EXPECT_DOUBLE_EQ(e->seeplayer_counter, 3);
    // Out of sight: the memory holds the mode for three units (a second).
    putPlayer(16, 24);
    int chasing = 0;
    for (int i = 0; i < 90; ++i) {
        e->update(STEP);
        if (e->move_mode == Mode::CHASE) ++chasing;
    }
    EXPECT_NEAR(chasing, 60, 1);
    EXPECT_EQ(e->move_mode, Mode::WANDER);
}

TEST_F(EnemyTest, AChaserRunsTheWayItFacesAndStopsInsideItsMinimumRange) {
    struct Case {
        int gapTiles, minRange;
        double vx;
    };
    for (const Case& c : {Case{6, 2, -40}, Case{2, 2, -40}, Case{1, 2, 0}, Case{0, 1, 0}}) {
        SCOPED_TRACE(c.gapTiles);
        auto e = loose(160, 24);
        e->setFacing(side::RIGHT);  // the agent is behind it: it turns first
        e->sight_range = 40;
        e->move_speed = 40;
        e->min_range = c.minRange;
        e->mode_seeplayer = Mode::CHASE;
        putPlayer(160 - 8 * c.gapTiles - player().width, 24);
        e->Movement(STEP);
        EXPECT_EQ(e->facing(), side::LEFT);
        EXPECT_EQ(e->velocity.x, c.vx);
        EXPECT_EQ(e->current_action, c.vx != 0 ? Enemy::ACTION_MOVE : Enemy::ACTION_STAND);
    }
}

TEST_F(EnemyTest, AWandererStandsTwoThirdsOfItsDecisions) {
    // The wander probes never find a free way (the probe boxes are narrower
    // than noBlocks' margins), so every step toward a side goes on to the
    // second draw: 0.30 + 0.70 x 32/65 stand, 0.35 x 33/65 each way.
    game().random.setSeed(2024);
    auto e = loose(160, 24);
    e->sight_range = -1;
    e->mode_noseeplayer = Mode::WANDER;
    e->move_mode = Mode::WANDER;
    e->move_speed = 30;
    const int decisions = 40000;
    int stand = 0, left = 0, right = 0;
    for (int i = 0; i < decisions; ++i) {
        e->_change_counter = 0;
        e->Movement(STEP);
        if (e->velocity.x == 0) ++stand;
        else if (e->velocity.x < 0) ++left;
        else ++right;
        // A walker goes at half speed and looks the way it walks.
        if (e->velocity.x != 0) {
            ASSERT_EQ(std::fabs(e->velocity.x), 15);
            ASSERT_EQ(e->facing(), e->velocity.x > 0 ? side::RIGHT : side::LEFT);
        }
    }
    EXPECT_NEAR(double(stand) / decisions, 0.30 + 0.70 * 32.0 / 65.0, 0.01);
    EXPECT_NEAR(double(left) / decisions, 0.35 * 33.0 / 65.0, 0.01);
    EXPECT_NEAR(double(right) / decisions, 0.35 * 33.0 / 65.0, 0.01);
}

TEST_F(EnemyTest, APacerTurnsAfterItsPaceRange) {
    struct Case {
        bool changeface;
        std::vector<int> turns;  // calls after which it faces the other way
    };
    // At 0.02 s a call the counter loses 1 a call; it starts at 1 (the
    // default range), then counts the pacer's range of 10.
    for (const Case& c : {Case{true, {1, 11, 21, 31}}, Case{false, {}}}) {
        SCOPED_TRACE(c.changeface);
        auto e = loose(160, 24);
        e->sight_range = -1;
        e->mode_noseeplayer = e->move_mode = Mode::PACE;
        e->move_change = 0;
        e->_change_counter = 0;  // a decision on every call
        e->pace_range = 10;
        e->changeface = c.changeface;
        e->setFacing(side::RIGHT);
        std::vector<int> turns;
        int facing = e->facing();
        for (int call = 1; call <= 35; ++call) {
            e->Movement(0.02);
            if (e->facing() != facing) turns.push_back(call);
            facing = e->facing();
            ASSERT_EQ(e->velocity.x, facing == side::RIGHT ? 30 : -30);
        }
        EXPECT_EQ(turns, c.turns);
    }
}

TEST_F(EnemyTest, AFlierTurnsItsVerticalSpeedOnceASecond) {
    auto e = loose(160, 24);
    e->sight_range = -1;
    e->flying = true;
    e->velocity.y = 20;
    e->_change_counter = 1000;  // the bob runs on frames without a decision too
    std::vector<double> vy;
    for (int i = 0; i < 12; ++i) {
        e->Movement(0.25);
        vy.push_back(e->velocity.y);
    }
    EXPECT_EQ(vy, (std::vector<double>{20, 20, 20, -20, -20, -20, -20, 20, 20, 20, 20, -20}));
}

TEST_F(EnemyTest, TheProbeDecidesByItsFirstSampledRow) {
    level_fixture::RoomDraw d;
    d.rows = {
        "S...........",
        "....#.......",  // a wall at x 32-39, y 8-15
        "............",
        "..........B.",  // a block at x 80-87, y 24-31
        "############",
    };
    enter(d);
    RoomDef& def = *PlayState::currentDef();
    const int solid = PlayState::_room->FirstSolid;
    setCell(def.WallArr, 2, 6, solid);      // at FirstSolid: not solid
    setCell(def.WallArr, 2, 8, solid + 1);  // above it: solid
    auto e = loose(0, 0);
    struct Case {
        const char* what;
        int x1, x2, y1, y2;
        bool clear;
    };
    // The box is narrowed by 2 at the sides and 4 at top and bottom; rows
    // and columns are sampled every 2 pixels.
    const Case cases[] = {
        {"first row on the wall", 28, 44, 6, 30, false},
        {"first row above the wall, later rows on it", 28, 44, 0, 30, true},
        {"every row above the room", 28, 44, -20, -5, true},
        {"negative rows skipped: row 0 decides", 28, 44, -6, 30, true},
        {"too narrow to sample", 30, 34, 6, 30, false},
        {"too low to sample", 28, 44, 6, 14, false},
        {"a cell at FirstSolid", 46, 54, 14, 30, true},
        {"a cell above FirstSolid", 62, 70, 14, 30, false},
        {"past the end of the row", 200, 220, 6, 30, true},
        {"a live block on the first row", 74, 92, 22, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(e->noBlocks(c.x1, c.x2, c.y1, c.y2), c.clear);
    }
    PlayState::_room->breaks.at(0)->kill();
    EXPECT_TRUE(e->noBlocks(74, 92, 22, 40));
}

TEST(EnemyGeometry, AnglesAreDegreesCounterClockwiseFromTheRight) {
    struct Case {
        double x2, y2, angle;
    };
    const Case cases[] = {
        {10, 0, 0},    {10, -10, 45},  {0, -10, 90},  {-10, -10, 135},
        {-10, 0, 180}, {-10, 10, 225}, {0, 10, 270},  {10, 10, 315},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_NEAR(Enemy::getAngle(0, 0, c.x2, c.y2), c.angle, 1e-9);
        // moveAngle goes back the same way at the given speed.
        const engine::Point v = Enemy::moveAngle(c.angle, 50);
        EXPECT_NEAR(std::hypot(v.x, v.y), 50, 1e-9);
        EXPECT_NEAR(Enemy::getAngle(0, 0, v.x, v.y), c.angle, 1e-9);
    }
    const engine::Point up = Enemy::moveAngle(90, 50);
    EXPECT_NEAR(up.x, 0, 1e-9);
    EXPECT_NEAR(up.y, -50, 1e-9);
}

TEST_F(EnemyTest, DistanceIsMeasuredFromTheCentreAlongBothAxes) {
    auto e = loose(10, 20);  // 5 x 11: centre (12.5, 25.5)
    EXPECT_DOUBLE_EQ(e->getDistance(12.5, 25.5), 0);
    EXPECT_DOUBLE_EQ(e->getDistance(2.5, 30.5), 15);
}
