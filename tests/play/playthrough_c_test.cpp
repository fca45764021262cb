// Levels 5 and 6 played through from their first room to their boss with the
// real enemies and hazards, each agent on easy, by the scripts in
// tests/fixtures/play. The bosses take --hit-boss hits while the agent plays
// the fight unguarded; the rooms before them list where the agent could not
// be hurt, and why.
#include <gtest/gtest.h>

#include <string>

#include "playthrough.hpp"

namespace {

using playthrough::Playthrough;
using sim_run::SimRun;

class PlaythroughC : public ::testing::TestWithParam<Playthrough> {};

}  // namespace

TEST_P(PlaythroughC, TheLevelIsPlayedFromItsFirstRoomThroughItsBoss) {
    const Playthrough& p = GetParam();
    const SimRun r = playthrough::play(p);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    playthrough::expectPlayedThrough(r, p);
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
