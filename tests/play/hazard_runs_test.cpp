// Hazards and fish in the game's own rooms. In god mode the agent, put in a
// lava pit of the third level or in the water of the fifth, is hurt by what
// stands there (lava, a fireball leaping out of it, a fish) and shoots the
// fish dead; without it, the agent dropped onto the spikes of the first room
// dies there and the room starts again with the agent whole at its start.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "sim_run.hpp"

namespace {

using sim_run::Event;
using sim_run::SimRun;

struct Case {
    const char* name;
    int level, room;
    const char* place;   // the agent's cell: column,row
    const char* script;  // "" for none: the agent stands where it was put
    long frames;
    std::vector<std::string> hurtBy;
    const char* killed;  // a class the agent must kill, or ""
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::vector<Case> CASES = {
    // Dropped into the pit by the second fireball: the lava burns, the
    // fireball leaps through the agent.
    {"LavaPit", 2, 12, "32,27", "", 300, {"EnemyLava", "EnemyFireball"}, ""},
    // In the pool with the fish at column 10: it bites and is shot dead.
    {"FishPool", 4, 23, "16,25", "fight_left_turning.txt", 600, {"EnemyFish"}, "EnemyFish"},
};

class HazardRuns : public testing::TestWithParam<Case> {};

TEST_P(HazardRuns, WhatStandsThereHurtsTheAgent) {
    const Case& c = GetParam();
    SimRun run = sim_run::run("--start level:" + std::to_string(c.level) + " --room " + std::to_string(c.room) +
                                  " --place " + c.place + " --god",
                              c.script, c.frames);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& by : c.hurtBy) {
        const Event* hurt = run.first("hurt", "by", by);
        ASSERT_NE(hurt, nullptr) << by << "\n" << run.trace();
        EXPECT_EQ(hurt->number("health"), 5);
    }
    if (*c.killed) {
        const Event* kill = run.first("kill", "class", c.killed);
        ASSERT_NE(kill, nullptr) << run.trace();
        EXPECT_EQ(kill->number("room"), c.room);
    }
    EXPECT_TRUE(run.of("death").empty()) << run.trace();
}

INSTANTIATE_TEST_SUITE_P(Rooms, HazardRuns, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(HazardDeath, DyingOnTheSpikesRestartsTheRoomWithTheAgentWhole) {
    // The dip at columns 31-32 of the first room holds two spikes.
    SimRun run = sim_run::run("--start level:0 --place 31,9 --trace-agent 10", "", 300);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<Event> hurts = run.of("hurt");
    ASSERT_EQ(hurts.size(), 5u) << run.trace();
    for (std::size_t i = 0; i < hurts.size(); ++i) {
        EXPECT_EQ(hurts[i].text("by"), "EnemySpikes");
        EXPECT_EQ(hurts[i].number("health"), 4 - double(i));
    }
    std::vector<Event> deaths = run.of("death");
    ASSERT_EQ(deaths.size(), 1u) << run.trace();
    EXPECT_EQ(deaths[0].number("room"), 0);
    EXPECT_GT(deaths[0].step, hurts.back().step);

    // The room is entered again at the death, and the agent stands whole
    // at its start, away from the spikes.
    std::vector<Event> restarts;
    for (const Event& e : run.of("room"))
        if (e.step >= deaths[0].step) restarts.push_back(e);
    ASSERT_EQ(restarts.size(), 1u) << run.trace();
    EXPECT_EQ(restarts[0].number("number"), 0);
    const std::vector<Event> agent = run.of("agent");
    ASSERT_FALSE(agent.empty());
    const Event& last = agent.back();
    ASSERT_GT(last.step, deaths[0].step);
    EXPECT_EQ(last.number("health"), 5);
    EXPECT_LT(last.number("column"), 29) << last.line;
}

}  // namespace
