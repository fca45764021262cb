// The rooms' soldiers, turrets and drones in their own rooms: the agent
// (in god mode, so a run never ends in a death) is put a few cells from one
// of them, walks or jumps into it, and shoots it dead. Each kind shows in the
// trace hurting the agent, by its body or by a shot it fired, and killed by
// the agent.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sim_run.hpp"

namespace {

using sim_run::Event;
using sim_run::SimRun;

struct Case {
    const char* kind;
    int level, room;
    const char* place;  // the agent's cell: column,row
    const char* script;
    long frames;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.kind; }

// Levels 1 and 3 hold every kind but the masked rusher and the dome gun,
// which first appear in the sixth level. A script either shoots one way
// where the agent stands, or turns and jumps while it shoots, for a kind
// that chases past the agent or flies over it.
constexpr Case CASES[] = {
    {"Enemy1", 0, 2, "10,8", "fight_right_turning.txt", 900},
    {"EnemyBomber", 0, 2, "35,47", "fight_left_turning.txt", 900},
    {"EnemyRobot", 0, 2, "46,57", "shoot_right.txt", 900},
    {"EnemyTurret", 0, 2, "25,31", "fight_left_turning.txt", 900},
    {"EnemyDrone", 0, 2, "54,22", "fight_right_turning.txt", 900},
    {"EnemyDroneBomber", 0, 2, "28,57", "fight_right_turning.txt", 900},
    {"EnemyAssasin2", 2, 12, "29,8", "shoot_right.txt", 900},
    {"EnemyFlamer", 2, 12, "34,26", "fight_right_turning.txt", 900},
    {"EnemyAssasin", 5, 33, "37,10", "shoot_left.txt", 900},
    {"EnemyBurstTurret", 5, 30, "28,20", "shoot_right.txt", 900},
};

class FighterRuns : public testing::TestWithParam<Case> {};

TEST_P(FighterRuns, TheKindHurtsTheAgentAndIsShotDead) {
    const Case& c = GetParam();
    const std::string args = "--start level:" + std::to_string(c.level) + " --room " + std::to_string(c.room) +
                             " --place " + c.place + " --god";
    SimRun run = sim_run::run(args, c.script, c.frames);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Event* hurt = run.first("hurt", "by", c.kind);
    if (!hurt) hurt = run.first("hurt", "shooter", c.kind);
    const Event* kill = run.first("kill", "class", c.kind);
    ASSERT_NE(hurt, nullptr) << run.trace();
    ASSERT_NE(kill, nullptr) << run.trace();
    EXPECT_EQ(kill->number("room"), c.room);
    EXPECT_TRUE(run.of("death").empty()) << run.trace();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FighterRuns, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.kind); });

}  // namespace
