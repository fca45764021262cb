// Simulator runs in which the agents fight through real rooms: what they
// kill, break and take shows in the trace. The rooms' enemies stand still and
// fall to one hit, so these runs follow the agents' moves, not the enemies'.
#include <gtest/gtest.h>

#include "sim_run.hpp"

namespace {

using sim_run::Event;
using sim_run::SimRun;

bool has(const SimRun& run, const std::string& type, int room, int column, int row) {
    for (const Event& e : run.of(type))
        if (e.number("room") == room && e.number("column") == column && e.number("row") == row) return true;
    return false;
}

TEST(AttackRuns, TheGunAgentShootsSoldiersAndABlockAndTakesTheRangeGun) {
    SimRun run = sim_run::level(0, 0, "gun_fight.txt", 1310, "--still-enemies");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.of("death").empty()) << run.trace();
    // The two soldiers by the door of room 1 fall to shots from afar.
    EXPECT_TRUE(has(run, "kill", 1, 12, 35)) << run.trace();
    EXPECT_TRUE(has(run, "kill", 1, 16, 35)) << run.trace();
    EXPECT_TRUE(has(run, "block", 1, 20, 35)) << run.trace();
    bool range = false;
    for (const Event& e : run.of("pickup"))
        if (e.text("kind") == "range" && e.text("key") == "0_62_5") range = true;
    EXPECT_TRUE(range) << run.trace();
}

TEST(AttackRuns, TheMeleeAgentFightsWithItsComboAndLeavesTheGunUpgrades) {
    SimRun run = sim_run::level(0, 1, "melee_fight.txt", 1100, "--still-enemies");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.of("death").empty()) << run.trace();
    EXPECT_TRUE(has(run, "kill", 0, 21, 10)) << run.trace();
    EXPECT_TRUE(has(run, "kill", 1, 12, 35)) << run.trace();
    EXPECT_TRUE(has(run, "kill", 1, 16, 35)) << run.trace();
    // One strike at the height of both blocks breaks the pair.
    EXPECT_TRUE(has(run, "block", 1, 20, 34)) << run.trace();
    EXPECT_TRUE(has(run, "block", 1, 20, 35)) << run.trace();
    bool coin = false;
    for (const Event& e : run.of("pickup")) {
        EXPECT_NE(e.text("kind"), "range") << e.line;  // passed over on top of the cliff
        if (e.text("kind") == "treasure" && e.text("key") == "0_26_9") coin = true;
    }
    EXPECT_TRUE(coin) << run.trace();
}

}  // namespace
