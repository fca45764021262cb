// Every boss beaten on hard by plain play: the agent enters the boss's room
// (--room, as the level's door brings it there) with its full health, and
// the boss, at hard's health, goes through every state of its fight and falls
// to the agent's own attacks within a length a player accepts; the level is
// then cleared, or, after the mid-boss (the black hand), goes on to its next
// room. The checks are the level playthroughs' (playthrough.hpp); the scripts are in
// tests/fixtures/play, each with its plan and its fight's length in its header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playthrough.hpp"

namespace {

using playthrough::Boss;
using playthrough::Event;
using playthrough::SimRun;

struct HardFight : playthrough::ScriptedRun {
    Boss boss;
    double health;  // the boss's full health on hard
    std::vector<int> deathRooms = {};  // the rooms of the deaths expected, in order
    int next = -1;  // a mid-boss's next room, where its fall takes the level on; -1: the level's last boss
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
    ASSERT_TRUE(playthrough::plain(arguments(f)));
    const SimRun r = sim_run::run(arguments(f), f.script, f.frames);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The level starts in its first room and --room takes the agent on to
    // the boss's at once: the run ends in the boss's room (or, after a
    // mid-boss, the room its fall takes the level on to), the boss's room
    // entered once, on hard, by the agent played.
    const std::vector<Event> rooms = r.of("room");
    ASSERT_FALSE(rooms.empty()) << r.trace();
    EXPECT_EQ(rooms.back().number("number"), f.next < 0 ? f.boss.room : f.next) << rooms.back().line;
    long entries = 0;
    for (const Event& e : rooms) entries += e.number("number") == f.boss.room;
    EXPECT_EQ(entries, 1 + long(f.deathRooms.size())) << r.trace();
    for (const Event& e : rooms) {
        EXPECT_EQ(e.number("agent"), f.character) << e.line;
        EXPECT_EQ(e.number("difficulty"), 1) << e.line;
    }
    std::vector<int> deaths;
    for (const Event& e : r.of("death")) deaths.push_back(int(e.number("room")));
    EXPECT_EQ(deaths, f.deathRooms) << r.trace();
    const long fell = playthrough::expectFight(r, f.boss, f.character, -1, f.health);
    if (f.next >= 0) {
        // It stayed down: its fall took the level on to the next room.
        EXPECT_GT(rooms.back().step, fell) << rooms.back().line;
        EXPECT_EQ(r.first("level_clear"), nullptr) << r.trace();
        return;
    }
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
        // The beast, 300 health: struck from behind with the meter full, it
        // falls in 1,716 steps (29 s); the agent is hit four times.
        HardFight{"BeastMelee", 0, 1, "hard_beast_melee.txt", 1920, {5, "EnemyBoss1", &playthrough::BEAST_STATES}, 300},
        // The snake, 1,500 health: struck on its coils with the meter full, it
        // falls in its first run under the floor, in 1,547 steps (26 s); the
        // agent is hit three times.
        HardFight{"SnakeMelee", 1, 1, "hard_snake_melee.txt", 1750,
                  {11, "EnemyBoss2", &playthrough::SNAKE_FIRST_DIVE_STATES}, 1500},
        // The black hand, 750 health: struck over the bridge with the meter
        // full, it falls in 1,715 steps (29 s) and its fall takes the level
        // on to the mech's room; the agent is hit three times, touching the
        // hand. 1,920 steps, about 2 s under the sanitizers.
        HardFight{"BlackHandMelee", 2, 1, "hard_black_hand_melee.txt", 1920,
                  {17, "EnemyBlackHand", &playthrough::BLACK_HAND_STATES}, 750, {}, 18},
        // The mech, 750 health: its head struck from the ledge at the lift's
        // top as the conveyor carries the agent in and the mech's strides
        // sweep the head over the ledge, it falls in 1,601 steps (27 s); the
        // agent is hit three times, touching the head. 1,800 steps, about
        // 2 s under the sanitizers.
        HardFight{"MechMelee", 2, 1, "hard_mech_melee.txt", 1800, {18, "EnemyBoss3", &playthrough::MECH_STATES}, 750},
        // The eye, 720 health: struck from the catwalk's end beside it while
        // its shell is open and on the floor when it falls, it falls in 8,786
        // steps (146 s); the agent is hit eleven times and takes eight of the
        // mini eyes' hearts. 9,000 steps, about 9 s under the sanitizers.
        HardFight{"EyeMelee", 3, 1, "hard_eye_melee.txt", 9000, {21, "EnemyBoss4", &playthrough::EYE_STATES}, 720},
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
