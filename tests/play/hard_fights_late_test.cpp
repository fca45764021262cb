// The shark and the final boss beaten on hard by plain play: the agent enters
// the boss's room (--room, as the level's door brings it there) with its full
// health and no help of the simulator's, and the boss, at hard's health, goes
// through every state of its fight and falls to the agent's own attacks. The
// scripts are in tests/fixtures/play, each with its plan and its fight's
// length in its header. (The same shape as the other bosses' table of hard
// fights, which these two rows join.)
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "playthrough.hpp"

namespace {

using playthrough::Boss;
using sim_run::Event;
using sim_run::SimRun;

struct HardFight {
    const char* name;
    int level;
    int character;
    const char* script;
    long frames;
    Boss boss;
    double health;  // the boss's full health on hard
    std::vector<int> deathRooms = {};  // the rooms of the deaths expected, in order
};

void PrintTo(const HardFight& f, std::ostream* os) { *os << f.name; }

std::string arguments(const HardFight& f) {
    return "--start level:" + std::to_string(f.level) + " --room " + std::to_string(f.boss.room) + " --character " +
           std::to_string(f.character) + " --difficulty 1";
}

class HardFights : public ::testing::TestWithParam<HardFight> {};

}  // namespace

TEST_P(HardFights, TheAgentBeatsTheBossOnHardFromTheRoomsEntry) {
    const HardFight& f = GetParam();
    const SimRun r = sim_run::run(arguments(f), f.script, f.frames);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The run ends in the boss's room, entered once (and again after each
    // death expected), on hard, by the agent played.
    const std::vector<Event> rooms = r.of("room");
    ASSERT_FALSE(rooms.empty()) << r.trace();
    EXPECT_EQ(rooms.back().number("number"), f.boss.room) << rooms.back().line;
    long entries = 0;
    for (const Event& e : rooms) {
        entries += e.number("number") == f.boss.room;
        EXPECT_EQ(e.number("agent"), f.character) << e.line;
        EXPECT_EQ(e.number("difficulty"), 1) << e.line;
    }
    EXPECT_EQ(entries, 1 + long(f.deathRooms.size())) << r.trace();
    std::vector<int> deaths;
    for (const Event& e : r.of("death")) deaths.push_back(int(e.number("room")));
    EXPECT_EQ(deaths, f.deathRooms) << r.trace();
    // Every state of the fight, from hard's full health down to nothing.
    std::set<std::string> states;
    for (const Event& e : r.of("boss_state"))
        if (e.text("boss") == f.boss.name) states.insert(e.text("state"));
    EXPECT_EQ(states, *f.boss.states) << r.trace();
    long fell = -1;
    bool first = true;
    for (const Event& e : r.of("boss")) {
        if (e.number("room") != f.boss.room) continue;
        if (first) {
            EXPECT_EQ(e.number("health"), f.health) << e.line;
            EXPECT_EQ(e.number("max"), f.health) << e.line;
            first = false;
        }
        if (fell < 0 && e.number("health") <= 0) fell = e.step;
    }
    ASSERT_GE(fell, 0) << r.trace();
    // It stayed down: the level was cleared on hard after it fell.
    const Event* clear = r.first("level_clear");
    ASSERT_NE(clear, nullptr) << r.trace();
    EXPECT_EQ(clear->number("difficulty"), 1) << clear->line;
    EXPECT_GT(clear->step, fell) << clear->line;
}

// Frames are the script's length; the fights' lengths are in each row's comment.
INSTANTIATE_TEST_SUITE_P(
    Bosses, HardFights,
    ::testing::Values(
        // The shark, 1,350 health: struck in the pool as it passes, with the
        // meter full, it falls in 8,457 steps (141 s); the agent is hit six
        // times and takes the hearts of the fish it strikes. 8,720 steps,
        // about 9 s under the sanitizers.
        HardFight{"SharkMelee", 4, 1, "hard_shark_melee.txt", 8720, {26, "EnemyBoss5", &playthrough::SHARK_STATES},
                  1350},
        // The final boss, 2,100 health: its rider struck from the walls' foot,
        // then the machine from close under its front, it falls in 5,294
        // steps (88 s); the rider's shot hits the agent once. 5,560 steps,
        // about 6 s under the sanitizers.
        HardFight{"FinalMelee", 5, 1, "hard_final_melee.txt", 5560, {34, "EnemyBoss6", &playthrough::FINAL_STATES},
                  2100}),
    [](const ::testing::TestParamInfo<HardFight>& info) { return std::string(info.param.name); });
