// The agent against walls while something else moves it too: rising in a
// lift into its shaft while a direction presses into the shaft's side,
// swimming up along either side of a pool, and riding the mech's conveyor
// into a wall. Each is a small drawn room in a running level, with the keys
// held as a player would hold them; the agent must go where the lift, the
// swim or the wall takes it, never stall on a seam of the wall or pass
// through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/keyboard.hpp"
#include "level/Player.hpp"
#include "level/Room.hpp"
#include "level_fixture.hpp"
#include "shell/EmbeddedAssets.hpp"
#include "shell/Globals.hpp"

using level_fixture::LevelTest;
using level_fixture::RoomDraw;

namespace {

struct BodyCase {
    const char* name;
    int character;
    std::vector<std::string> rows;
    double boss;  // the room's boss code, -1 none
    int column, row;  // the cell the agent starts in, its feet on the cell's floor line
    std::vector<int> controls;  // held from the first step on
    bool frozen;  // the level frozen (as in a boss's entrance), so nothing hurts the agent
    int steps;
    double aboveY;  // the agent's top must end above this line (or NaN)
    double leftX;  // the agent's left edge must never pass this line (or NaN)
};

void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

// A lift in a one-cell shaft: it rises from the corridor's floor through
// the rock into the chamber above.
const std::vector<std::string> LIFT_SHAFT = {
    "##########",  //
    "##.....###",  //
    "####e#####",  //
    "####e#####",  //
    "#...e....#",  //
    "#...e....#",  //
    "#S..e....#",  //
    "##########",
};

// A pool from wall to wall, the surface two rows under the ceiling.
const std::vector<std::string> POOL = {
    "##########",  //
    "#........#",  //
    "#........#",  //
    "#~~~~~~~~#",  //
    "#wwwwwwww#",  //
    "#wwwwwwww#",  //
    "#wwwwwwww#",  //
    "#wwwwwwww#",  //
    "#wwwwwwww#",  //
    "#Swwwwwww#",  //
    "##########",
};

// The mech's room in small: a pillar stands on the conveyor, the agent just
// right of it (the mech and its floor lie far off to the left and below).
const std::vector<std::string> CONVEYOR = {
    "........................................",  //
    "........................................",  //
    "..............................#.........",  //
    "..............................#....S....",  //
    "########################################",
};

const std::vector<BodyCase> CASES = {
    // The melee agent runs into the lift and rides it with the direction
    // still held: it rises through the shaft's mouth into the chamber.
    {"LiftRiderPressingRight", 1, LIFT_SHAFT, -1, 4, 6, {Globals::KEY_RIGHT, Globals::KEY_UP}, false, 50, 24, NAN},
    {"LiftRiderPressingLeft", 1, LIFT_SHAFT, -1, 4, 6, {Globals::KEY_LEFT, Globals::KEY_UP}, false, 50, 24, NAN},
    // A swimmer holding jump rises along either side of the pool to the
    // surface and out.
    {"SwimmerAlongTheLeftWall", 0, POOL, -1, 1, 9, {Globals::KEY_LEFT, Globals::KEY_JUMP}, false, 60, 24, NAN},
    {"SwimmerAlongTheRightWall", 0, POOL, -1, 8, 9, {Globals::KEY_RIGHT, Globals::KEY_JUMP}, false, 60, 24, NAN},
    // Standing on the conveyor, the agent is carried left against the
    // pillar, which stops it.
    {"ConveyorRiderAgainstAWall", 0, CONVEYOR, 3, 35, 3, {}, true, 240, NAN, 31 * 8},
};

class WallContact : public LevelTest, public ::testing::WithParamInterface<BodyCase> {
protected:
    WallContact() { character_ = GetParam().character; }
    void SetUp() override {
        LevelTest::SetUp();
        Globals::initSounds();
    }
    void TearDown() override {
        Globals::Freeze = false;
        Globals::playingAs = Globals::PLAYER_AGENT;
        LevelTest::TearDown();
        // The level fixture takes the asset library away; the other player
        // tests of this program still need the embedded one.
        registerEmbeddedAssets();
    }
};

TEST_P(WallContact, TheAgentGoesWhereTheWallsLetIt) {
    const BodyCase& c = GetParam();
    RoomDraw draw;
    draw.rows = c.rows;
    draw.boss = c.boss;
    enter(draw);
    steps(1);
    Player& p = *PlayState::_p;
    p.setPosition(c.column * 8.0, (c.row + 1) * 8.0 - p.height);
    p.last = {p.x, p.y};
    p.velocity = {0, 0};
    Globals::Freeze = c.frozen;
    for (int control : c.controls) key(Globals::keyBind(control), true);
    double leftmost = p.x;
    for (int i = 0; i < c.steps; ++i) {
        steps(1);
        leftmost = std::min(leftmost, p.x);
    }
    if (!std::isnan(c.aboveY)) {
        EXPECT_LT(p.y, c.aboveY) << "stalled at x " << p.x << " y " << p.y;
    }
    if (!std::isnan(c.leftX)) {
        // Between two steps a body may lie within a step's motion of the
        // wall it is about to be pushed out of; never further.
        EXPECT_GE(leftmost, c.leftX - 1);
        EXPECT_TRUE(p.wasTouching & engine::side::LEFT) << "x " << p.x;
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, WallContact, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<BodyCase>& info) { return std::string(info.param.name); });

}  // namespace
