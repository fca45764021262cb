// Levels 5 and 6 played through from their first room to their boss with the
// real enemies and hazards, each agent on easy, by the scripts in
// tests/fixtures/play. The bosses take --hit-boss hits while the agent plays
// the fight unguarded; the rooms before them list where the agent could not
// be hurt, and why.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "playthrough.hpp"

namespace {

using playthrough::Playthrough;
using sim_run::Event;
using sim_run::SimRun;

// The rooms the agent was in while it could not be hurt. The simulator
// traces god only when it turns on or off, so two guarded rooms in a row
// show one "on": the room entries in between say where it still held.
std::set<int> guardedRooms(const SimRun& r) {
    std::set<int> guarded;
    bool on = false;
    int room = -1;
    long step = 0;
    // A room entry and the god change it brings share a step: the state at
    // the end of each step is what counts.
    for (const Event& e : r.events) {
        if (e.step != step && on) guarded.insert(room);
        step = e.step;
        if (e.type == "room") room = int(e.number("number"));
        if (e.type == "god") on = e.line.find("\"on\":true") != std::string::npos;
    }
    if (on) guarded.insert(room);
    return guarded;
}

// The run as the level's clear sees it: the boss events after a boss first
// fell (the fight's state moves on once more when the result screen
// closes) say nothing about when it fell.
SimRun untilEachBossFell(const SimRun& r) {
    SimRun cut = r;
    cut.events.clear();
    std::set<int> fallen;
    for (const Event& e : r.events) {
        if (e.type == "boss") {
            const int room = int(e.number("room"));
            if (fallen.count(room)) continue;
            if (e.number("health") <= 0) fallen.insert(room);
        }
        cut.events.push_back(e);
    }
    return cut;
}

class PlaythroughC : public ::testing::TestWithParam<Playthrough> {};

}  // namespace

TEST_P(PlaythroughC, TheLevelIsPlayedFromItsFirstRoomThroughItsBoss) {
    const Playthrough& p = GetParam();
    const SimRun r = playthrough::play(p);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    playthrough::expectRooms(r, p);
    const std::set<int> guarded = guardedRooms(r);
    EXPECT_EQ(guarded, std::set<int>(p.godRooms.begin(), p.godRooms.end())) << r.trace();
    for (const playthrough::Boss& b : p.bosses) EXPECT_FALSE(guarded.count(b.room)) << "god in the boss's room";
    playthrough::expectBosses(r, p);
    const SimRun cut = untilEachBossFell(r);
    const Event* clear = playthrough::expectLevelClear(cut, p);
    ASSERT_NE(clear, nullptr);
    playthrough::expectLeft(r, p);
    playthrough::expectSaved(r, p, *clear);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PlaythroughC,
    ::testing::Values(
        // About 13,000 steps; 22, 23 and 25 guarded: the moon walk's bombers, robot and flamer, the
        // conduits' flamer, drone and turrets around the opening, and the aqueduct's fish and robots knock
        // the agent back into the water and wear it down more than the hearts on the way give back.
        Playthrough{"Level5Gun",
                    4,
                    0,
                    "play_level5_gun.txt",
                    13200,
                    {{22, -1}, {23, 0}, {24, 0}, {25, 0}, {26, -1}},
                    {22, 23, 25},
                    {{26, "EnemyBoss5", &playthrough::SHARK_STATES}},
                    "--hit-boss 2:18"},
        // About 9,800 steps; the same rooms guarded, for the same guards and hazards.
        Playthrough{"Level5Melee",
                    4,
                    1,
                    "play_level5_melee.txt",
                    9800,
                    {{22, -1}, {23, 0}, {24, 0}, {25, 0}, {26, -1}},
                    {22, 23, 25},
                    {{26, "EnemyBoss5", &playthrough::SHARK_STATES}},
                    "--hit-boss 2:18"},
        // About 7,900 steps; 27, 29, 31 and 33 guarded: the shaft's bomber and flamers, the factory
        // floor's fish and molten vat, the labyrinth's lava channel and the gauntlet's robot and assassins
        // keep knocking the agent about more than its five hearts last.
        Playthrough{"Level6Gun",
                    5,
                    0,
                    "play_level6_gun.txt",
                    7900,
                    {{27, -1}, {28, 0}, {29, 0}, {30, 0}, {31, 0}, {33, 0}, {34, -1}},
                    {27, 29, 31, 33},
                    {{34, "EnemyBoss6", &playthrough::FINAL_STATES}},
                    "--hit-boss 20:18",
                    {},
                    "CreditState"},
        // About 6,500 steps; the same rooms guarded, for the same guards and hazards.
        Playthrough{"Level6Melee",
                    5,
                    1,
                    "play_level6_melee.txt",
                    6500,
                    {{27, -1}, {28, 0}, {29, 0}, {30, 0}, {31, 0}, {33, 0}, {34, -1}},
                    {27, 29, 31, 33},
                    {{34, "EnemyBoss6", &playthrough::FINAL_STATES}},
                    "--hit-boss 20:18",
                    {},
                    "CreditState"}),
    [](const ::testing::TestParamInfo<Playthrough>& info) { return std::string(info.param.name); });
