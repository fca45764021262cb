// Simulator runs in which enemies hurt the agent: every hit is traced with
// what hurt it, and --god keeps the agent's health while everything else of
// the run stays the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_run.hpp"

using sim_run::Event;
using sim_run::SimRun;

TEST(EnemyRuns, TouchingASoldierHurtsTheAgentAndGodModeKeepsItsHealth) {
    // The agent runs into the first soldier of level 1 and keeps pushing.
    const std::string walk = "walk_into_soldier.txt";
    SimRun mortal = sim_run::level(0, 0, walk, 300);
    SimRun god = sim_run::level(0, 0, walk, 300, "--god");
    ASSERT_EQ(mortal.exitCode, 0) << mortal.err;
    ASSERT_EQ(god.exitCode, 0) << god.err;
    const std::vector<Event> hits = mortal.of("hurt"), godHits = god.of("hurt");
    ASSERT_GE(hits.size(), 3u) << mortal.trace();
    ASSERT_EQ(godHits.size(), hits.size()) << god.trace();
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(i);
        // The same hits at the same steps: only the health differs.
        EXPECT_EQ(godHits[i].step, hits[i].step);
        EXPECT_EQ(hits[i].text("by"), godHits[i].text("by"));
        EXPECT_EQ(hits[i].number("health"), 4 - double(i));
        EXPECT_EQ(godHits[i].number("health"), 5);
    }
    // One hit a third of a second at most: the agent's hurt time.
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_GE(hits[i].step - hits[i - 1].step, 20);
    EXPECT_FALSE(hits[0].text("by").empty());
    EXPECT_TRUE(god.of("death").empty());
}
