// Whole boss fights in the simulator, at the bosses' full health: the agent
// cannot be hurt (--god) and the boss takes a hit every few steps through
// the same path as the agent's shots (--hit-boss). Each fight must go
// through every state of its boss and end as the level ends a fight: the
// boss's health reaches 0, the level is cleared (or, in the boss rush, the
// next room follows).
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "sim_run.hpp"

namespace {

using sim_run::Event;
using sim_run::SimRun;

const std::set<std::string> BOSS1_STATES = {"Entrance", "FirstVolley", "SecondVolley", "Sink",
                                            "UnderFloor", "MoveUnder", "Surface"};
const std::set<std::string> BOSS2_STATES = {"Entrance", "Chase", "Dive", "Underground", "Climb", "BeforeLoops",
                                            "Loops"};
const std::set<std::string> BOSS4_STATES = {"Closed", "Open", "Falling", "Fallen", "Rising"};
const std::set<std::string> BOSS5_STATES = {"Start",  "EnterCharge", "Wait",    "Choose", "Charge",
                                            "FishPass", "EnterFish", "WaitFish", "Follow", "Shoot"};
const std::set<std::string> BOSS6_STATES = {"Intro", "FirstPhase", "WallBlast", "WallsFall", "Risen",
                                            "Roar", "AfterRoar", "SecondPhase", "Death", "Over"};
const std::set<std::string> BLACK_HAND_STATES = {"Hovering", "Fighting"};
const std::set<std::string> MECH_STATES = {"FirstPhase", "SecondPhase"};

std::set<std::string> statesOf(const SimRun& r, const std::string& boss) {
    std::set<std::string> out;
    for (const Event& e : r.of("boss_state"))
        if (e.text("boss") == boss) out.insert(e.text("state"));
    return out;
}

// The step at which the agent entered the room (-1: never).
long enteredAt(const SimRun& r, int room) {
    for (const Event& e : r.of("room"))
        if (e.number("number") == room) return e.step;
    return -1;
}

// The step at which the boss of the room reported 0 or less.
long defeatedAt(const SimRun& r, int room) {
    for (const Event& e : r.of("boss"))
        if (e.number("room") == room && e.number("health") <= 0) return e.step;
    return -1;
}

struct Fight {
    const char* name;
    int level, room, difficulty;
    const char* hits;  // DAMAGE:EVERY
    long frames;
    const char* boss;
    const std::set<std::string>* states;
    // Sounds go to the recording output (traced) rather than to no device.
    bool recording = false;
};

// Test names and failure messages show the fight by its name.
void PrintTo(const Fight& f, std::ostream* os) { *os << f.name; }

class BossFightRun : public ::testing::TestWithParam<Fight> {};

}  // namespace

TEST_P(BossFightRun, AFightAtFullHealthGoesThroughEveryStateAndEndsInTheLevelsVictory) {
    const Fight& f = GetParam();
    SimRun r = sim_run::run("--start level:" + std::to_string(f.level) + " --room " + std::to_string(f.room) +
                                " --difficulty " + std::to_string(f.difficulty) + " --god --hit-boss " + f.hits +
                                (f.recording ? " --audio recording" : ""),
                            "", f.frames);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The boss started at its full health.
    const Event* first = r.first("boss");
    ASSERT_TRUE(first) << r.trace();
    EXPECT_EQ(first->number("health"), first->number("max"));
    EXPECT_EQ(statesOf(r, f.boss), *f.states) << r.trace();
    EXPECT_GT(defeatedAt(r, f.room), 0) << r.trace();
    const Event* clear = r.first("level_clear");
    ASSERT_TRUE(clear) << r.trace();
    EXPECT_EQ(clear->number("level"), f.level);
    EXPECT_EQ(clear->number("difficulty"), f.difficulty);
    EXPECT_TRUE(r.of("death").empty()) << r.trace();
    // Every shot that hit the agent names who fired it: the boss itself, or
    // a soldier or turret of the room.
    for (const Event& e : r.of("hurt"))
        if (e.text("by") == "EnemyBullet") {
            EXPECT_NE(e.text("shooter"), "") << e.line;
        }
    // The final boss's roar and the remix it brings were heard.
    if (f.recording) {
        EXPECT_TRUE(r.first("sound", "id", "assets/sounds/roar.wav")) << r.trace();
        EXPECT_TRUE(r.first("sound", "id", "assets/music/game_boss_remix.ogg")) << r.trace();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bosses, BossFightRun,
    ::testing::Values(Fight{"BeastEasy", 0, 5, 0, "2:18", 2400, "EnemyBoss1", &BOSS1_STATES},
                      Fight{"BeastHard", 0, 5, 1, "6:18", 2400, "EnemyBoss1", &BOSS1_STATES},
                      Fight{"SnakeEasy", 1, 11, 0, "2:18", 4200, "EnemyBoss2", &BOSS2_STATES},
                      Fight{"SnakeHard", 1, 11, 1, "8:18", 4200, "EnemyBoss2", &BOSS2_STATES},
                      Fight{"MechEasy", 2, 18, 0, "2:18", 2800, "EnemyBoss3", &MECH_STATES},
                      Fight{"MechHard", 2, 18, 1, "6:18", 2800, "EnemyBoss3", &MECH_STATES},
                      Fight{"EyeEasy", 3, 21, 0, "4:18", 2600, "EnemyBoss4", &BOSS4_STATES},
                      Fight{"EyeHard", 3, 21, 1, "12:18", 2600, "EnemyBoss4", &BOSS4_STATES},
                      Fight{"SharkEasy", 4, 26, 0, "2:18", 4500, "EnemyBoss5", &BOSS5_STATES},
                      Fight{"SharkHard", 4, 26, 1, "6:18", 4500, "EnemyBoss5", &BOSS5_STATES},
                      Fight{"FinalEasy", 5, 34, 0, "10:18", 3600, "EnemyBoss6", &BOSS6_STATES},
                      Fight{"FinalHard", 5, 34, 1, "30:18", 3600, "EnemyBoss6", &BOSS6_STATES, true}),
    [](const ::testing::TestParamInfo<Fight>& info) { return std::string(info.param.name); });

TEST(BossFightRuns, TheBossRushFightsTheBeastAndTheSnakeThroughAndMovesOn) {
    SimRun r = sim_run::run("--start rush --god --hit-boss 2:18", "", 6000);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(statesOf(r, "EnemyBoss1"), BOSS1_STATES) << r.trace();
    EXPECT_EQ(statesOf(r, "EnemyBoss2"), BOSS2_STATES) << r.trace();
    EXPECT_GT(defeatedAt(r, 35), 0) << r.trace();
    EXPECT_GT(defeatedAt(r, 36), defeatedAt(r, 35)) << r.trace();
    bool reached = false;
    for (const Event& e : r.of("room")) reached = reached || e.number("number") == 37;
    EXPECT_TRUE(reached) << r.trace();
    EXPECT_TRUE(r.of("death").empty()) << r.trace();
}

TEST(BossFightRuns, TheBossRushFightsTheEyeAndTheSharkThroughAndMovesOn) {
    SimRun r = sim_run::run("--start rush --room 39 --god --hit-boss 4:16", "", 4600);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(statesOf(r, "EnemyBoss4"), BOSS4_STATES) << r.trace();
    EXPECT_EQ(statesOf(r, "EnemyBoss5"), BOSS5_STATES) << r.trace();
    EXPECT_GT(defeatedAt(r, 39), 0) << r.trace();
    EXPECT_GT(defeatedAt(r, 40), defeatedAt(r, 39)) << r.trace();
    bool reached = false;
    for (const Event& e : r.of("room")) reached = reached || e.number("number") == 41;
    EXPECT_TRUE(reached) << r.trace();
    EXPECT_TRUE(r.of("death").empty()) << r.trace();
}

namespace {

class BossRushRun : public ::testing::TestWithParam<int> {};

}  // namespace

// The whole rush, each agent: seven rooms, each boss beaten in turn, the
// rewards between them and the result at the end. The bosses built so far
// fight as themselves; the final boss goes through every state of its fight.
TEST_P(BossRushRun, TheWholeRushRunsFromTheFirstRoomToItsResult) {
    const int character = GetParam();
    SimRun r = sim_run::run("--start rush --character " + std::to_string(character) + " --god --hit-boss 4:18", "",
                            16000);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    long previous = 0;
    for (int room = 35; room <= 41; ++room) {
        SCOPED_TRACE(room);
        const long at = defeatedAt(r, room);
        EXPECT_GT(at, previous) << r.trace();
        previous = at;
    }
    const Event* result = r.first("substate", "name", "BossRushEnd");
    ASSERT_TRUE(result) << r.trace();
    EXPECT_GT(result->step, previous);
    std::set<std::string> fought;
    for (const Event& e : r.of("boss_state")) fought.insert(e.text("boss"));
    for (const char* boss : {"EnemyBoss1", "EnemyBoss2", "EnemyBlackHand", "EnemyBoss3", "EnemyBoss4", "EnemyBoss5", "EnemyBoss6"})
        EXPECT_TRUE(fought.count(boss)) << boss << "\n" << r.trace();
    EXPECT_EQ(statesOf(r, "EnemyBoss6"), BOSS6_STATES) << r.trace();
    EXPECT_TRUE(r.of("death").empty()) << r.trace();
    EXPECT_TRUE(r.of("level_clear").empty());
}

INSTANTIATE_TEST_SUITE_P(Agents, BossRushRun, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Gun" : "Melee");
                         });

// The third level's two fights in one run: the black hand's defeat opens the
// way to the next room, whose boss ends the level.
struct TwoFights {
    const char* name;
    int difficulty;
    const char* hits;
};

void PrintTo(const TwoFights& f, std::ostream* os) { *os << f.name; }

class ThirdLevelFights : public ::testing::TestWithParam<TwoFights> {};

TEST_P(ThirdLevelFights, TheBlackHandsDefeatLeadsToTheNextRoomWhoseBossEndsTheLevel) {
    const TwoFights& f = GetParam();
    SimRun r = sim_run::run("--start level:2 --room 17 --difficulty " + std::to_string(f.difficulty) +
                                " --god --hit-boss " + f.hits,
                            "", 6000);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Event* first = r.first("boss");
    ASSERT_TRUE(first) << r.trace();
    EXPECT_EQ(first->number("room"), 17);
    EXPECT_EQ(first->number("health"), first->number("max"));
    EXPECT_EQ(statesOf(r, "EnemyBlackHand"), BLACK_HAND_STATES) << r.trace();
    EXPECT_EQ(statesOf(r, "EnemyBoss3"), MECH_STATES) << r.trace();
    const long midDefeat = defeatedAt(r, 17);
    ASSERT_GT(midDefeat, 0) << r.trace();
    // Not the level's end: the next room, about three seconds later.
    const long next = enteredAt(r, 18);
    ASSERT_GT(next, midDefeat) << r.trace();
    EXPECT_NEAR(next - midDefeat, 180, 5);
    const Event* clear = r.first("level_clear");
    ASSERT_TRUE(clear) << r.trace();
    EXPECT_GT(clear->step, defeatedAt(r, 18));
    EXPECT_GT(defeatedAt(r, 18), next);
    EXPECT_EQ(clear->number("level"), 2);
    EXPECT_EQ(clear->number("difficulty"), f.difficulty);
    EXPECT_TRUE(r.of("death").empty()) << r.trace();
}

INSTANTIATE_TEST_SUITE_P(Bosses, ThirdLevelFights,
                         ::testing::Values(TwoFights{"Easy", 0, "2:18"}, TwoFights{"Hard", 1, "6:18"}),
                         [](const ::testing::TestParamInfo<TwoFights>& info) { return std::string(info.param.name); });

TEST(BossFightRuns, TheBossRushFightsTheBlackHandAndTheMechThroughAndMovesOn) {
    SimRun r = sim_run::run("--start rush --room 37 --god --hit-boss 2:18", "", 6000);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(statesOf(r, "EnemyBlackHand"), BLACK_HAND_STATES) << r.trace();
    EXPECT_EQ(statesOf(r, "EnemyBoss3"), MECH_STATES) << r.trace();
    EXPECT_GT(defeatedAt(r, 37), 0) << r.trace();
    EXPECT_GT(defeatedAt(r, 38), defeatedAt(r, 37)) << r.trace();
    EXPECT_GT(enteredAt(r, 39), defeatedAt(r, 38)) << r.trace();
    EXPECT_TRUE(r.of("death").empty()) << r.trace();
}
