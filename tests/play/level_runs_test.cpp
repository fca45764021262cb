// Simulator runs of real levels: the agent walks, rides, dies and restarts as
// the trace shows it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim_run.hpp"

using sim_run::Event;
using sim_run::SimRun;

namespace {

// Level L from its start with the gun agent.
// These runs walk the level itself (doors, blocks, a death and its restart,
// an elevator): its fighting enemies stand still and fall to one hit, so the
// scripted path does not hang on how they fight.
SimRun runLevel(int level, const std::string& script, long frames) {
    return sim_run::level(level, 0, script, frames, "--still-enemies");
}

}  // namespace

TEST(LevelRuns, EveryLevelStartsInItsFirstRoom) {
    const int firstRooms[] = {0, 6, 12, 19, 22, 27};
    for (int level = 0; level <= 5; ++level) {
        SCOPED_TRACE(level);
        SimRun run = runLevel(level, "", 20);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::vector<Event> rooms = run.of("room");
        ASSERT_FALSE(rooms.empty()) << run.trace();
        EXPECT_EQ(rooms[0].number("number"), firstRooms[level]);
        EXPECT_EQ(rooms[0].number("door"), -1);
        EXPECT_EQ(rooms[0].step, 0);
    }
}

TEST(LevelRuns, TheRoomOptionEntersAtTheStartCellOrTheFirstDoorAndRefusesOtherLevels) {
    struct Case {
        const char* args;
        int room, door;       // the second room entry, when the run goes on
        const char* refusal;  // the message, when it does not
    };
    const Case cases[] = {
        {"--room 2", 2, -1, ""},                               // a start cell
        {"--room 1", 1, 0, ""},                                // none: its first door
        {"--room 20", 0, 0, "--room 20: not a room of this level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        SimRun run = sim_run::level(0, 0, "", 5, c.args);
        if (*c.refusal) {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::vector<Event> rooms = run.of("room");
        ASSERT_EQ(rooms.size(), 2u) << run.trace();
        EXPECT_EQ(rooms[1].number("number"), c.room);
        EXPECT_EQ(rooms[1].number("door"), c.door);
    }
}

TEST(LevelRuns, TheGunAgentWalksLevelOneThroughItsDoors) {
    SimRun run = runLevel(0, "walk_level1.txt", 4215);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<Event> rooms = run.of("room");
    // Rooms 0, 1, 2 and 4 through their doors, then the boss door of room 4
    // into room 5, whose only way in is its start cell.
    ASSERT_EQ(rooms.size(), 5u) << run.trace();
    const long expected[][2] = {{0, -1}, {1, 0}, {2, 0}, {4, 0}, {5, -1}};
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        EXPECT_EQ(rooms[i].number("number"), expected[i][0]);
        EXPECT_EQ(rooms[i].number("door"), expected[i][1]);
    }
    EXPECT_TRUE(run.of("death").empty()) << run.trace();
    // The ice cave's long way down is walled by blocks; both in the way were shot.
    std::vector<Event> blocks = run.of("block");
    ASSERT_EQ(blocks.size(), 2u) << run.trace();
    for (const Event& b : blocks) {
        EXPECT_EQ(b.number("room"), 2);
        EXPECT_EQ(b.number("column"), 36);
    }
    // The level's counters travel with the agent from room to room.
    long kills = 0, coins = 0;
    std::size_t next = 1;
    for (const Event& e : run.events) {
        if (e.type == "kill" && e.line.find("\"counted\":true") != std::string::npos) ++kills;
        if (e.type == "pickup" && e.text("kind") == "treasure") ++coins;
        if (e.type == "room" && e.step > 0 && next < rooms.size()) {
            EXPECT_EQ(e.number("kills"), kills) << e.line;
            EXPECT_EQ(e.number("coins"), coins) << e.line;
            ++next;
        }
    }
    EXPECT_GT(kills, 0);
    EXPECT_GT(coins, 0);
}

TEST(LevelRuns, ADeathRestartsTheRoomFromItsEntryDoorAsItWasEntered) {
    SimRun run = runLevel(0, "death_restart.txt", 1520);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<Event> deaths = run.of("death");
    ASSERT_EQ(deaths.size(), 1u) << run.trace();
    EXPECT_EQ(deaths[0].number("room"), 1);

    std::vector<Event> entries;
    for (const Event& e : run.of("room"))
        if (e.number("number") == 1) entries.push_back(e);
    ASSERT_EQ(entries.size(), 2u) << run.trace();
    EXPECT_EQ(entries[0].number("door"), 0);
    EXPECT_EQ(entries[1].number("door"), 0);
    EXPECT_EQ(entries[1].step, deaths[0].step);
    // The counters are back where they were on entering.
    EXPECT_EQ(entries[1].number("kills"), entries[0].number("kills"));
    EXPECT_EQ(entries[1].number("coins"), entries[0].number("coins"));

    // The coin taken and the soldier stomped before the death are there again.
    std::vector<long> coin = run.pickups("1_5_35");
    ASSERT_EQ(coin.size(), 2u) << run.trace();
    EXPECT_LT(coin[0], deaths[0].step);
    EXPECT_GT(coin[1], deaths[0].step);
    std::vector<long> stomps;
    for (const Event& e : run.of("kill"))
        if (e.number("room") == 1 && e.number("column") == 12 && e.number("row") == 35) stomps.push_back(e.step);
    ASSERT_EQ(stomps.size(), 2u) << run.trace();
    EXPECT_LT(stomps[0], deaths[0].step);
    EXPECT_GT(stomps[1], deaths[0].step);
}

TEST(LevelRuns, AnElevatorLiftsTheAgentOntoTheWallBesideIt) {
    SimRun run = runLevel(0, "elevator.txt", 660);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A coin and the range upgrade on top of the wall, 56 pixels above the
    // elevator's foot: no jump reaches them.
    EXPECT_EQ(run.pickups("0_60_5").size(), 1u) << run.trace();
    EXPECT_EQ(run.pickups("0_62_5").size(), 1u) << run.trace();
    EXPECT_TRUE(run.of("death").empty());
}

// The simulator draws only for screenshots unless asked: drawing must never
// change what the game does, or runs without pictures would test another game.
TEST(LevelRuns, TheWalkTracesTheSameWhenEveryStepIsDrawn) {
    SimRun undrawn = runLevel(0, "walk_level1.txt", 4215);
    SimRun drawn = sim_run::level(0, 0, "walk_level1.txt", 4215, "--still-enemies --draw-every 1");
    ASSERT_EQ(undrawn.exitCode, 0) << undrawn.err;
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
    ASSERT_EQ(undrawn.of("room").size(), 5u) << undrawn.trace();
    EXPECT_EQ(drawn.trace(), undrawn.trace());
}
